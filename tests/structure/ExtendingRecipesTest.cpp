#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The names in backquotes that are files or folders of the repository.
std::vector<std::string> PathsNamedIn(const std::string& text) {
    std::vector<std::string> paths;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        open = close;
        if (name.find(' ') != std::string::npos) continue;
        for (const char* root : {"src/", "tests/", "content/", "docs/", "bench/", "tools/"})
            if (name.rfind(root, 0) == 0) paths.push_back(name);
        if (name == "README.md") paths.push_back(name);
    }
    return paths;
}

}  // namespace

// The recipes name the files to touch; one that moved or was renamed is found here, not by the
// next engineer who follows them.
TEST(ExtendingRecipesTest, EveryFileTheRecipesNameExists) {
    std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "docs" / "EXTENDING.md");
    ASSERT_TRUE(in) << "docs/EXTENDING.md";
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> paths = PathsNamedIn(text.str());
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) EXPECT_TRUE(fs::exists(fs::path(VELMORA_SOURCE_DIR) / path)) << path;
}

TEST(ExtendingRecipesTest, OnlyRepositoryPathsInBackquotesAreTaken) {
    EXPECT_EQ(PathsNamedIn("`src/a.h` and `ui/` or `a b/c` then `README.md`, `tests/x/`"),
              (std::vector<std::string>{"src/a.h", "README.md", "tests/x/"}));
}
