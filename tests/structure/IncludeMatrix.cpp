/*
 * Turns a text of layer rules into a map from a folder to the full set of folders it may use, then
 * scans a source tree for quoted includes that the map does not permit. Parse fills the map in one
 * pass from top to bottom. Check reads it through FolderOf, which turns a path into a declared
 * folder, and MayUse, which looks the pair of folders up. Parse gives up at the first bad line,
 * while Check collects its findings and goes on.
 */
#include "structure/IncludeMatrix.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Returns a view into the caller's text, which must outlive it. Cutting '\r' lets lines with
// Windows line ends read the same.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The path of a quoted #include on this line; nothing for any other line.
std::optional<std::string_view> QuotedInclude(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '#') return std::nullopt;
    line = Trim(line.substr(1));
    constexpr std::string_view kInclude = "include";
    // substr clamps the length, so a line shorter than the word compares unequal instead of
    // throwing.
    if (line.substr(0, kInclude.size()) != kInclude) return std::nullopt;
    line = Trim(line.substr(kInclude.size()));
    if (line.empty() || line.front() != '"') return std::nullopt;
    const size_t end = line.find('"', 1);
    if (end == std::string_view::npos) return std::nullopt;
    // For "ui/A.h" in quotes the closing quote is at 7, so 6 characters from index 1 are taken.
    return line.substr(1, end - 1);
}

bool IsSource(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

}  // namespace

std::string IncludeMatrix::Violation::ToString() const {
    if (forbidden.empty())
        return file + ":" + std::to_string(line) + ": the folder of this file is not in the layers";
    return file + ":" + std::to_string(line) + ": includes \"" + included + "\", but " + folder +
           " may not use " + forbidden;
}

std::optional<IncludeMatrix> IncludeMatrix::Parse(std::string_view text, std::string& error) {
    IncludeMatrix matrix;
    int lineNumber = 0;
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) + ": expected \"folder: used folders\"";
            return std::nullopt;
        }
        const std::string folder(Trim(line.substr(0, colon)));
        // The name must be new, since emplace below would silently keep the first entry.
        if (folder.empty() || matrix.allowed_.count(folder)) {
            error = "line " + std::to_string(lineNumber) + ": folder \"" + folder + "\" is empty or declared twice";
            return std::nullopt;
        }
        // A folder starts with itself in its set, which is why MayUse(x, x) holds for a declared
        // folder.
        std::set<std::string> allowed{folder};
        std::istringstream used{std::string(line.substr(colon + 1))};
        for (std::string dep; used >> dep;) {
            // The folder itself is not in the map yet, so "a: a" is refused like a forward use,
            // and no cycle can arise.
            auto found = matrix.allowed_.find(dep);
            if (found == matrix.allowed_.end()) {
                error = "line " + std::to_string(lineNumber) + ": \"" + folder + "\" uses \"" + dep +
                        "\", which is not declared above it";
                return std::nullopt;
            }
            // Takes over the whole set of the used folder: after "a:" and "b: a", the line "c: b"
            // gives c the set {a, b, c}.
            allowed.insert(found->second.begin(), found->second.end());
        }
        matrix.allowed_.emplace(folder, std::move(allowed));
    }
    return matrix;
}

std::optional<IncludeMatrix> IncludeMatrix::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// The two-part name is tried first: "platform/core/Node.h" gives "platform/core" if that is
// declared, otherwise "platform" if that is.
std::string IncludeMatrix::FolderOf(std::string_view path) const {
    const size_t first = path.find('/');
    if (first == std::string_view::npos) return {};
    const size_t second = path.find('/', first + 1);
    if (second != std::string_view::npos) {
        std::string two(path.substr(0, second));
        if (allowed_.count(two)) return two;
    }
    std::string one(path.substr(0, first));
    return allowed_.count(one) ? one : std::string();
}

bool IncludeMatrix::MayUse(const std::string& folder, const std::string& used) const {
    auto found = allowed_.find(folder);
    return found != allowed_.end() && found->second.count(used) > 0;
}

std::vector<IncludeMatrix::Violation> IncludeMatrix::Check(const std::filesystem::path& root) const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the report repeatable.
    std::sort(files.begin(), files.end());

    std::vector<Violation> out;
    for (const auto& path : files) {
        // generic_string writes '/' on every platform, the separator FolderOf looks for.
        const std::string relative = std::filesystem::relative(path, root).generic_string();
        const std::string folder = FolderOf(relative);
        if (folder.empty()) {
            // The empty `forbidden` selects the other message in ToString. The includes of such a
            // file are not read.
            out.push_back({relative, 1, {}, {}, {}});
            continue;
        }
        std::ifstream in(path);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            const auto included = QuotedInclude(line);
            if (!included) continue;
            // Paths outside the folders (a neighbour by bare name, a library's own header) are not ours to judge.
            const std::string used = FolderOf(*included);
            if (used.empty() || MayUse(folder, used)) continue;
            out.push_back({relative, lineNumber, std::string(*included), folder, used});
        }
    }
    return out;
}
