/*
 * Checks the include matrix in three ways: on the project's real source tree, on small trees
 * written to a temporary directory, and on short rule texts given straight to Parse. Both kinds of
 * tree are judged by the project's own layers.txt, loaded through Layers, so a change to those
 * rules can change what the scratch tree tests expect. Listed turns the violations into text, so
 * that a failing test shows which includes were at fault.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "structure/IncludeMatrix.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(VELMORA_SOURCE_DIR) / "src";

IncludeMatrix Layers() {
    std::string error;
    std::optional<IncludeMatrix> matrix = IncludeMatrix::Load(kSource / "layers.txt", error);
    // ADD_FAILURE records the failure without returning, which the ASSERT macros cannot do in a
    // function that returns a value. The caller then goes on with an empty matrix, for which every
    // source file lies outside the layers.
    if (!matrix) ADD_FAILURE() << error;
    return matrix.value_or(IncludeMatrix{});
}

std::string Listed(const std::vector<IncludeMatrix::Violation>& violations) {
    std::string out;
    for (const auto& v : violations) out += v.ToString() + "\n";
    return out;
}

// A scratch source tree, removed with the test.
class ScratchTree {
public:
    ScratchTree() {
        // The random number keeps the trees of tests that run at the same time apart.
        root_ = fs::temp_directory_path() / ("velmora-layers-" + std::to_string(std::random_device()()));
        fs::create_directories(root_);
    }
    ~ScratchTree() { fs::remove_all(root_); }
    void Write(const std::string& file, const std::string& text) {
        // An ofstream creates the file but not its folders, so these must exist first.
        fs::create_directories((root_ / file).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before Check reads it.
        std::ofstream(root_ / file) << text;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

}  // namespace

TEST(IncludeMatrixTest, TheSourceTreeIncludesOnlyWhatItsLayersAllow) {
    const auto violations = Layers().Check(kSource);
    EXPECT_TRUE(violations.empty()) << Listed(violations);
}

TEST(IncludeMatrixTest, AMenuIncludeInAContentFileIsNamedWithFileLineAndFolder) {
    ScratchTree tree;
    tree.Write("content/StoryPart.h",
               "#pragma once\n#include \"foundation/ConstantKeys.h\"\n#include \"ui/MainUIRouter.h\"\n");
    const auto violations = Layers().Check(tree.root());
    ASSERT_EQ(violations.size(), 1u) << Listed(violations);
    EXPECT_EQ(violations[0].file, "content/StoryPart.h");
    EXPECT_EQ(violations[0].line, 3);
    EXPECT_EQ(violations[0].forbidden, "ui");
    EXPECT_EQ(violations[0].ToString(),
              "content/StoryPart.h:3: includes \"ui/MainUIRouter.h\", but content may not use ui");
}

TEST(IncludeMatrixTest, EachFolderMayUseItselfAndWhatLiesBelowOnly) {
    struct Case {
        const char* file;
        const char* include;
        const char* forbidden;  // "" when allowed
    };
    // The platform rows show that its subfolders are judged apart from each other: store may not
    // use render, though both lie under platform. "Neighbour.h" has no slash, so FolderOf finds no
    // folder for it.
    const Case cases[] = {
        {"story/UnitReader.cpp", "stage/Fader.h", ""},
        {"story/UnitReader.cpp", "content/StoryUnit.h", ""},
        {"story/UnitReader.cpp", "platform/ui/Canvas.h", ""},
        {"stage/Viewer.cpp", "story/UnitReader.h", "story"},
        {"books/SceneManagement.cpp", "ui/MainUIRouter.h", "ui"},
        {"customization/SavedSkins.h", "content/SkinData.h", ""},
        {"content/SkinData.h", "customization/SavedSkins.h", "customization"},
        {"foundation/Singleton.h", "content/StoryUnit.h", "content"},
        {"platform/core/Node.h", "foundation/Singleton.h", "foundation"},
        {"platform/store/PlayerPrefs.h", "platform/render/Screen.h", "platform/render"},
        {"platform/ui/Image.h", "platform/core/Node.h", ""},
        {"platform/audio/AudioSource.h", "platform/ui/Canvas.h", "platform/ui"},
        {"scenes/ChapterSceneBuilder.cpp", "app/GameApp.h", "app"},
        {"app/GameApp.cpp", "scenes/GameScenes.h", ""},
        {"app/GameApp.cpp", "Neighbour.h", ""},
        {"app/GameApp.cpp", "CLI/CLI.hpp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        ScratchTree tree;
        tree.Write(c.file, std::string("  #  include \"") + c.include + "\"  // why\n#include <" + c.include + ">\n");
        const auto violations = Layers().Check(tree.root());
        if (*c.forbidden == '\0') {
            EXPECT_TRUE(violations.empty()) << Listed(violations);
        } else {
            ASSERT_EQ(violations.size(), 1u) << Listed(violations);
            EXPECT_EQ(violations[0].line, 1);
            EXPECT_EQ(violations[0].forbidden, c.forbidden);
        }
    }
}

TEST(IncludeMatrixTest, AFileOutsideEveryFolderIsReported) {
    ScratchTree tree;
    tree.Write("tools/Helper.cpp", "#include \"content/StoryUnit.h\"\n");
    // The quoted include is not judged, because a file without a known folder is reported once and
    // then skipped.
    const auto violations = Layers().Check(tree.root());
    ASSERT_EQ(violations.size(), 1u) << Listed(violations);
    EXPECT_EQ(violations[0].file, "tools/Helper.cpp");
    EXPECT_EQ(violations[0].ToString(), "tools/Helper.cpp:1: the folder of this file is not in the layers");
}

TEST(IncludeMatrixTest, LayersThatCouldFormACycleAreRefused) {
    std::string error;
    EXPECT_FALSE(IncludeMatrix::Parse("a: b\nb: a\n", error));
    EXPECT_EQ(error, "line 1: \"a\" uses \"b\", which is not declared above it");
    EXPECT_FALSE(IncludeMatrix::Parse("a:\na:\n", error));
    EXPECT_FALSE(IncludeMatrix::Parse("a\n", error));

    // c names only b, yet gets a through the set that b has collected. The undeclared x may use
    // nothing.
    std::optional<IncludeMatrix> chain = IncludeMatrix::Parse("# comment\na:\nb: a\nc: b\n", error);
    ASSERT_TRUE(chain) << error;
    EXPECT_TRUE(chain->MayUse("c", "a"));
    EXPECT_TRUE(chain->MayUse("c", "c"));
    EXPECT_FALSE(chain->MayUse("a", "b"));
    EXPECT_FALSE(chain->MayUse("x", "a"));
}
