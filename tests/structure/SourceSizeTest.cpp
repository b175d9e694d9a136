/*
 * Holds the project's sources to the length limits and tests the scanner that measures them. One
 * test runs Check over src and prints what is too long. Another feeds short texts to Functions and
 * compares a compact listing, and the last writes a tree of known sizes into a temporary folder
 * and checks the messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "structure/SourceSize.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(VELMORA_SOURCE_DIR) / "src";
// Both limits are inclusive: a file of exactly 800 lines passes and one of 801 is reported.
constexpr int kMaxFileLines = 800;
constexpr int kMaxFunctionLines = 150;

std::string Listed(const std::vector<source_size::Oversize>& found) {
    std::string out;
    for (const auto& o : found) out += o.ToString() + "\n";
    return out;
}

std::string Listed(const std::vector<source_size::Function>& found) {
    std::string out;
    for (const auto& f : found) out += f.name + "@" + std::to_string(f.line) + "+" + std::to_string(f.lines) + " ";
    return out;
}

}  // namespace

TEST(SourceSizeTest, NoSourceFileOrFunctionIsTooLongToRead) {
    const auto found = source_size::Check(kSource, kMaxFileLines, kMaxFunctionLines);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

TEST(SourceSizeTest, FunctionsAreFoundWithTheirNameLineAndLength) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // name@line+lines for each function found
    };
    // The rows also guard the blanking. If the quote in 1'000 opened a character, the rest of that
    // line would be blanked with its ';', the head would run on from "int n = 1", and operator
    // bool would be missed.
    const Case cases[] = {
        {"free function", "int Sum(int a, int b) {\n    return a + b;\n}\n", "Sum@1+3 "},
        {"members in a namespace and a class",
         "namespace game {\nclass Box {\npublic:\n    int Size() const { return 1; }\n    void Grow();\n};\n"
         "void Box::Grow() {\n    if (x) {\n        y();\n    }\n}\n}  // namespace game\n",
         "Size@4+1 Box::Grow@7+5 "},
        {"braces in comments, strings and characters",
         "void Say() {\n    // }\n    /* } } */\n    Print(\"}}\");\n    char c = '}';\n    Print(R\"x(})x\");\n}\n"
         "void After() {}\n",
         "Say@1+7 After@8+1 "},
        {"a constructor's braced member initialisers",
         "Pool::Pool(int n)\n    : items_{n},\n      names_{} {\n    Fill();\n}\n", "Pool::Pool@1+5 "},
        {"a lambda counts towards its function",
         "void Run() {\n    auto f = [](int v) {\n        return v;\n    };\n    f(1);\n}\n", "Run@1+6 "},
        {"tables, enums and namespace-level lambdas are no functions",
         "enum class Kind { A, B };\nconst int kTable[] = {1, 2, 3};\nstruct P { int x; } kP{1};\n"
         "auto kF = [](int v) { return v; };\nstd::vector<int> Make(std::vector<int> v = {}) { return v; }\n",
         "Make@5+1 "},
        {"operators, templates and preprocessor lines",
         "#define BLOCK(x) { x }\ntemplate <class T>\nT Twice(T v) {\n    return v + v;\n}\n"
         "bool operator==(const A& a, const A& b) { return a.v == b.v; }\n"
         "int n = 1'000;\nexplicit operator bool() const {\n    return true;\n}\n",
         "Twice@3+3 operator==@6+1 operator bool@8+3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Listed(source_size::Functions(c.text)), c.expected);
    }
}

TEST(SourceSizeTest, ALongFileAndALongFunctionAreNamedWithFileLineAndLength) {
    const fs::path root = fs::temp_directory_path() / ("velmora-size-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "content");
    std::ofstream(root / "content/Loader.cpp")
        << "#include \"content/Loader.h\"\n\nvoid Loader::Read() {\n    a();\n    b();\n    c();\n}\n"
           "void Loader::Short() {\n}\n";
    std::ofstream(root / "content/Loader.h") << "#pragma once\n";

    const auto found = source_size::Check(root, 8, 4);
    // Comes before the assertions because a failed ASSERT returns at once; the results hold their
    // own strings and no longer need the files.
    fs::remove_all(root);
    ASSERT_EQ(found.size(), 2u) << Listed(found);
    EXPECT_EQ(found[0].ToString(), "content/Loader.cpp: 9 lines, more than 8");
    EXPECT_EQ(found[1].ToString(), "content/Loader.cpp:3: Loader::Read is 5 lines, more than 4");
}
