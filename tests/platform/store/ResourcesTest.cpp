/*
 * Checks that resource names reach files only below the content root, using real files and
 * symbolic links in temporary folders. The fixture fills two folders, sets one as the root and
 * leaves the other outside it with a file that must stay out of reach. The tests then pass names
 * to Resources and compare the paths, texts and log lines that come back. The last test works on
 * ContentRoot alone, without the fixture.
 */
#include "platform/store/Resources.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "StoreTestFolder.h"

using platform::LogCapture;
using platform::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        outside.Write("secret.txt", "secret");
        content.Write("Backgrounds/Park.txt", "park");
        content.Write("Localization/b.csv", "b");
        content.Write("Localization/a.csv", "a");
        content.Write("Localization/readme.md", "no");
        // link_out and z.csv lead out of the root while link_in stays inside it, so the tests can
        // tell a check on where a link ends from a ban on links.
        std::filesystem::create_directory_symlink(outside.path(), content / "link_out");
        std::filesystem::create_symlink(outside / "secret.txt", content / "Localization/z.csv");
        std::filesystem::create_directory_symlink(content / "Backgrounds", content / "link_in");
        ASSERT_TRUE(platform::ContentRoot::Set(content.path()));
    }

    platform::RuntimeContext context;
    StoreTestFolder outside, content;
};

TEST_F(ResourcesTest, HostileNamesAreRefused) {
    const std::string secret = (outside / "secret.txt").string();
    // "Backgrounds/.." would end at the root itself and is refused all the same. The length 25
    // counts 20 characters, the null byte and ".png"; without it the string would stop at the null
    // and become a valid name.
    const std::string hostile[] = {
        "",
        "/etc/passwd",
        secret,
        "..",
        "../secret.txt",
        "Backgrounds/../../secret.txt",
        "Backgrounds/..",
        "Backgrounds/..\\..\\secret.txt",
        "Backgrounds\\Park.txt",
        std::string("Backgrounds/Park.txt\0.png", 25),
        "link_out/secret.txt",
        "Localization/z.csv",
    };
    for (const std::string& name : hostile) {
        // A new capture for each name, so the refusal logged for one can't satisfy the check for
        // the next.
        LogCapture log;
        EXPECT_FALSE(Resources::Resolve(name)) << name;
        EXPECT_FALSE(Resources::ReadText(name)) << name;
        EXPECT_TRUE(log.ContainsSubstring("Resources: refused")) << name;
    }
}

TEST_F(ResourcesTest, NamesInsideTheRootResolveAndRead) {
    const auto root = platform::ContentRoot::Get();
    for (const char* name : {"Backgrounds/Park.txt", "./Backgrounds/Park.txt", "Backgrounds//Park.txt",
                             "link_in/Park.txt"}) {
        auto path = Resources::Resolve(name);
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(*path, root / "Backgrounds" / "Park.txt") << name;
        EXPECT_EQ(Resources::ReadText(name).value_or(""), "park") << name;
    }
    // A name may point at something not there yet; reading it fails with a log line.
    EXPECT_EQ(Resources::Resolve("Audio/none.ogg"), root / "Audio" / "none.ogg");
    LogCapture log;
    EXPECT_FALSE(Resources::ReadText("Audio/none.ogg"));
    EXPECT_FALSE(Resources::ReadText("Backgrounds"));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
}

TEST_F(ResourcesTest, ListGivesSortedFilesOfOneExtensionInsideTheRoot) {
    // b.csv was written before a.csv, so the order shows sorting; readme.md drops out by extension
    // and z.csv because its link leaves the root.
    EXPECT_EQ(Resources::List("Localization", ".csv"),
              (std::vector<std::string>{"Localization/a.csv", "Localization/b.csv"}));
}

TEST(ContentRootTest, RefusesWhatIsNotAFolder) {
    platform::RuntimeContext context;
    StoreTestFolder folder;
    auto file = folder.Write("file.txt", "x");
    LogCapture log;
    EXPECT_FALSE(platform::ContentRoot::Set(file));
    EXPECT_FALSE(platform::ContentRoot::Set(folder / "missing"));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
    EXPECT_TRUE(platform::ContentRoot::Set(folder.path()));
    EXPECT_EQ(platform::ContentRoot::Get(), std::filesystem::canonical(folder.path()));
}

}  // namespace
