#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// How long the files and function bodies of a source tree are. A plain brace-matching scan: it
// blanks comments, string and character literals and preprocessor lines, then takes every brace
// block at namespace or class level whose head ends a parameter list as a function body. Lambdas
// and local classes count towards the function they are written in.
namespace source_size {

struct Function {
    std::string name;  // as written before the parameter list: "Loader::Read", "operator=="
    int line = 0;      // of the name, from 1
    int lines = 0;     // from the name's line to the closing brace, both included
};

// The functions of one file's text, in the order they start.
std::vector<Function> Functions(std::string_view text);

struct Oversize {
    std::string file;  // relative to the scanned root
    int line = 0;      // 0 for a whole file
    std::string function;  // "" for a whole file
    int lines = 0;
    int limit = 0;
    // "<file>: 1235 lines, more than 800" or "<file>:12: Loader::Read is 200 lines, more than 150".
    std::string ToString() const;
};

// Every .h/.cpp under `root` longer than `maxFileLines`, and every function longer than
// `maxFunctionLines`, in path then line order.
std::vector<Oversize> Check(const std::filesystem::path& root, int maxFileLines, int maxFunctionLines);

}  // namespace source_size
