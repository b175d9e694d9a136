/*
 * Searches the game's .cpp and .h files line by line for PlayerPrefs calls whose first argument is
 * a string literal. One test expects none in the project's sources, and the other proves on a
 * small tree that the search finds such calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every call of the game that names a preferences key by a literal, as "file:line". The keys are
// spelled once, in foundation/StoredKeys.h; the engine under platform/ knows no game key.
std::vector<std::string> LiteralKeys(const fs::path& src) {
    // The optional group also catches a literal wrapped in std::string(. A named key such as
    // StoredKeys::Crystals.name has no quote after the bracket and does not match.
    static const std::regex call(R"(PlayerPrefs::\w+\(\s*(std::string\(\s*)?")");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path relative = fs::relative(entry.path(), src);
        // Compares the first path component below src, so only the top-level platform folder is
        // left out.
        if (*relative.begin() == "platform" || !entry.is_regular_file()) continue;
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, call)) found.push_back(relative.generic_string() + ":" + std::to_string(n));
    }
    // Directory order is not fixed. The entries sort as text, so "a.cpp:10" comes before
    // "a.cpp:2".
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

TEST(StoredKeyLiteralsTest, TheGameNamesNoKeyOutsideStoredKeys) {
    EXPECT_EQ(LiteralKeys(fs::path(VELMORA_SOURCE_DIR) / "src"), std::vector<std::string>{});
}

TEST(StoredKeyLiteralsTest, ALiteralKeyIsNamedWithFileAndLine) {
    const fs::path tree = fs::temp_directory_path() / ("velmora-literal-keys-" + std::to_string(getpid()));
    // A process id can come round again, so a tree left by an aborted run is cleared first.
    fs::remove_all(tree);
    fs::create_directories(tree / "economy");
    fs::create_directories(tree / "platform" / "store");
    std::ofstream(tree / "economy" / "Bank.cpp") << "int a = 0;\n"
                                                     "void Save() { PlayerPrefs::SetInt(\"Bank_save_key\", 1); }\n"
                                                     "void Load() { PlayerPrefs::GetInt(StoredKeys::Crystals.name, 0); }\n"
                                                     "void Old() { PlayerPrefs::HasKey( std::string(\"Old\")); }\n";
    // Would match if it were scanned; its absence from the result shows that platform/ is skipped.
    std::ofstream(tree / "platform" / "store" / "PlayerPrefs.cpp") << "PlayerPrefs::SetInt(\"engine\", 1);\n";
    EXPECT_EQ(LiteralKeys(tree), (std::vector<std::string>{"economy/Bank.cpp:2", "economy/Bank.cpp:4"}));
    fs::remove_all(tree);
}
