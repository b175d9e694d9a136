/*
 * Tests the include rules that src/layers.txt sets for the source tree, together with the checker
 * that reads them. The first two tests run the real layers over the real sources, one looking for
 * includes that are not allowed and the other for declared links that no file uses. The others
 * feed the checker small scratch trees or layer texts and compare the result with fixed lines and
 * messages. Several of them judge a scratch tree by the project's own layers, so an edit to
 * layers.txt can change what they should expect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "structure/IncludeMatrix.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(VELMORA_SOURCE_DIR) / "src";

// Loads the file anew on each call. ADD_FAILURE records a load error without ending the test, and
// the empty matrix returned then lets the caller carry on, so read the load error before any later
// failure of the same test.
IncludeMatrix Layers() {
    std::string error;
    std::optional<IncludeMatrix> matrix = IncludeMatrix::Load(kSource / "layers.txt", error);
    if (!matrix) ADD_FAILURE() << error;
    return matrix.value_or(IncludeMatrix{});
}

// One violation per line, for failure messages: a bare check on emptiness or size would not say
// which include broke a rule.
std::string Listed(const std::vector<IncludeMatrix::Violation>& violations) {
    std::string out;
    for (const auto& v : violations) out += v.ToString() + "\n";
    return out;
}

// A scratch source tree, removed with the test.
class ScratchTree {
public:
    ScratchTree() {
        root_ = fs::temp_directory_path() / ("velmora-layers-" + std::to_string(std::random_device()()));
        fs::create_directories(root_);
    }
    // Also runs when a failed ASSERT returns from a test early, so the folder does not outlive it.
    ~ScratchTree() { fs::remove_all(root_); }
    void Write(const std::string& file, const std::string& text) {
        // An ofstream creates no folders, so the parent comes first. The temporary stream closes
        // at the end of its statement, so the text is on disk before a check reads it. Writing a
        // file again replaces its text, which the test of unused links relies on.
        fs::create_directories((root_ / file).parent_path());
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

// The converse of the test above: whoever removes the last include between two folders must also
// remove their link from layers.txt, or this fails.
TEST(IncludeMatrixTest, EveryLinkTheLayersDeclareIsMadeByTheSourceTree) {
    const auto unused = Layers().UnusedLinks(kSource);
    EXPECT_TRUE(unused.empty()) << Listed(unused);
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

TEST(IncludeMatrixTest, EachFolderMayUseItselfAndWhatItsLinksReachOnly) {
    struct Case {
        const char* file;
        const char* include;
        const char* forbidden;  // "" when allowed
    };
    // Direction matters: customization may include content, but content including customization is
    // reported. Folders below platform/ are layers of their own, so PlayerPrefs.h including a
    // render header is reported as "platform/render", not "platform".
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
        // The branches: money knows no content, the languages need only the store, and the
        // book's branch knows nothing of the wallet.
        {"economy/Wallet.cpp", "content/StoryPart.h", "content"},
        {"ads/Ads.cpp", "content/BookCatalogue.h", "content"},
        {"localization/Localizer.cpp", "stage/SoundPlayer.h", "stage"},
        {"localization/Localizer.cpp", "foundation/ConstantKeys.h", "foundation"},
        {"localization/Localizer.cpp", "platform/core/Node.h", ""},
        {"stage/Fader.cpp", "economy/Wallet.h", "economy"},
        {"books/SceneManagement.cpp", "ads/Ads.h", "ads"},
        {"story/UnitReader.cpp", "economy/Wallet.h", ""},
        {"ui/SettingsMenu.cpp", "stage/SoundPlayer.h", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        // A new tree for each row, so that files of earlier rows cannot add to the count. The
        // included header is never written: the verdict rests on the include line and the folder
        // of the file that holds it.
        ScratchTree tree;
        // Spaces around the '#' and a trailing comment are legal, and the checker must still see
        // the include, or the forbidden rows would find nothing.
        tree.Write(c.file, std::string("  #  include \"") + c.include + "\"  // why\n");
        const auto violations = Layers().Check(tree.root());
        if (*c.forbidden == '\0') {
            EXPECT_TRUE(violations.empty()) << Listed(violations);
        } else {
            // Guards the [0] below, which is undefined on an empty vector. A failure here leaves
            // the whole test, so later rows are not tried.
            ASSERT_EQ(violations.size(), 1u) << Listed(violations);
            EXPECT_EQ(violations[0].line, 1);
            EXPECT_EQ(violations[0].forbidden, c.forbidden);
        }
    }
}

TEST(IncludeMatrixTest, AFileOutsideEveryFolderIsReported) {
    ScratchTree tree;
    // The include names a known folder, so the one violation comes from where the file itself
    // lies.
    tree.Write("sketches/Helper.cpp", "#include \"content/StoryUnit.h\"\n");
    const auto violations = Layers().Check(tree.root());
    ASSERT_EQ(violations.size(), 1u) << Listed(violations);
    EXPECT_EQ(violations[0].file, "sketches/Helper.cpp");
    EXPECT_EQ(violations[0].ToString(), "sketches/Helper.cpp:1: the folder of this file is not in the layers");
}

TEST(IncludeMatrixTest, LayersThatCouldFormACycleAreRefused) {
    std::string error;
    EXPECT_FALSE(IncludeMatrix::Parse("a: b\nb: a\n", error));
    EXPECT_EQ(error, "line 1: \"a\" uses \"b\", which is not declared above it");
    // A name declared twice and a line without a colon are refused too.
    EXPECT_FALSE(IncludeMatrix::Parse("a:\na:\n", error));
    EXPECT_FALSE(IncludeMatrix::Parse("a\n", error));

    // c names only b and b names a, so c reaches a through b. A layer may use itself, use does not
    // run backwards, and the undeclared x may not use a.
    std::optional<IncludeMatrix> chain = IncludeMatrix::Parse("# comment\na:\nb: a\nc: b\n", error);
    ASSERT_TRUE(chain) << error;
    EXPECT_TRUE(chain->MayUse("c", "a"));
    EXPECT_TRUE(chain->MayUse("c", "c"));
    EXPECT_FALSE(chain->MayUse("a", "b"));
    EXPECT_FALSE(chain->MayUse("x", "a"));
}

TEST(IncludeMatrixTest, OnlyTheEngineIncludesALibrarysHeader) {
    struct Case {
        const char* file;
        const char* include;  // as written after #include
        bool reported;
    };
    // The form of the quotes does not matter for a library: "SDL.h" is reported like <SDL.h>. A
    // quoted name without a folder, such as "Neighbour.h", is reported as a library as well, while
    // standard and system headers pass.
    const Case cases[] = {
        {"tools/ContentCheck.cpp", "<nlohmann/json.hpp>", true},
        {"app/GameApp.cpp", "<SDL.h>", true},
        {"scenes/GameContent.cpp", "<sqlite3.h>", true},
        {"app/main.cpp", "<CLI/CLI.hpp>", true},
        {"app/main.cpp", "<emscripten.h>", true},
        {"ui/ShareButton.cpp", "\"SDL.h\"", true},
        {"app/GameApp.cpp", "\"Neighbour.h\"", true},
        {"story/UnitReader.cpp", "<vector>", false},
        {"app/main.cpp", "<malloc.h>", false},
        {"tools/StoryGraph.cpp", "<sys/wait.h>", false},
        {"tools/StoryGraph.cpp", "<spawn.h>", false},
        {"platform/store/Json.h", "<nlohmann/json.hpp>", false},
        {"platform/render/Application.cpp", "<SDL.h>", false},
        {"platform/store/CommandLine.cpp", "\"CLI/CLI.hpp\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        ScratchTree tree;
        tree.Write(c.file, std::string("#pragma once\n#include ") + c.include + "\n");
        const auto violations = Layers().Check(tree.root());
        if (!c.reported) {
            EXPECT_TRUE(violations.empty()) << Listed(violations);
            continue;
        }
        ASSERT_EQ(violations.size(), 1u) << Listed(violations);
        EXPECT_EQ(violations[0].kind, IncludeMatrix::Violation::Kind::Library);
        EXPECT_EQ(violations[0].line, 2);
    }

    // The loop checks only kind and line; this pins the wording of the message.
    ScratchTree tree;
    tree.Write("tools/ContentCheck.cpp", "#include <nlohmann/json.hpp>\n");
    const auto violations = Layers().Check(tree.root());
    ASSERT_EQ(violations.size(), 1u) << Listed(violations);
    EXPECT_EQ(violations[0].ToString(),
              "tools/ContentCheck.cpp:1: includes <nlohmann/json.hpp>, a library's header: only platform/ includes "
              "libraries");
}

TEST(IncludeMatrixTest, ADeclaredLinkThatNoFileMakesIsReportedAtItsLine) {
    std::string error;
    const std::optional<IncludeMatrix> layers =
        IncludeMatrix::Parse("# the engine\ncore:\nstore: core\nmenus: store core\ngame: menus\n", error);
    ASSERT_TRUE(layers) << error;
    ScratchTree tree;
    tree.Write("store/Prefs.h", "#include \"core/Node.h\"\n");
    // The menus reach core through the store, so naming core as well is not needed and not made.
    tree.Write("menus/Menu.cpp", "#include \"store/Prefs.h\"\n");
    // The game uses core only through what it may include; it never includes the menus.
    tree.Write("game/Main.cpp", "#include <vector>\n#include \"core/Node.h\"\n");
    tree.Write("core/Node.h", "#pragma once\n");

    // game names only menus but reaches core through menus and store, so its include of core is
    // allowed and yet leaves the link to menus unused.
    EXPECT_TRUE(layers->Check(tree.root()).empty()) << Listed(layers->Check(tree.root()));
    const auto unused = layers->UnusedLinks(tree.root());
    ASSERT_EQ(unused.size(), 2u) << Listed(unused);
    EXPECT_EQ(unused[0].ToString(), "layers.txt:4: menus declares core, but none of its files includes it");
    EXPECT_EQ(unused[1].ToString(), "layers.txt:5: game declares menus, but none of its files includes it");

    // Once each link is made, nothing is left.
    tree.Write("menus/Menu.cpp", "#include \"store/Prefs.h\"\n#include \"core/Node.h\"\n");
    // menus/Menu.h does not exist in the tree: the include line alone makes the link.
    tree.Write("game/Main.cpp", "#include \"menus/Menu.h\"\n");
    EXPECT_TRUE(layers->UnusedLinks(tree.root()).empty()) << Listed(layers->UnusedLinks(tree.root()));
}
