/*
 * Reads a list of folders with the folders they may use and checks the #include lines of a source
 * tree against it. Parse builds two views of the list: the closure, which answers what a folder
 * may use, and the links as written, which are later tested for use. Check and UnusedLinks walk
 * the same sorted files, pull includes out line by line as text and map paths to folders with
 * FolderOf. Folders under platform/ get looser rules for library headers than the rest.
 */
#include "structure/IncludeMatrix.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The path is a view into the scanned line and is valid only while that line is; callers copy it
// into a string to keep it.
struct Include {
    std::string_view path;
    bool angled = false;  // <...> rather than "..."
};

// The #include on this line, if it is one.
std::optional<Include> IncludeOn(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '#') return std::nullopt;
    line = Trim(line.substr(1));
    constexpr std::string_view kInclude = "include";
    if (line.substr(0, kInclude.size()) != kInclude) return std::nullopt;
    line = Trim(line.substr(kInclude.size()));
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const bool angled = line.front() == '<';
    // Searched from index 1, past the opening mark. For "a/b.h" the closing quote is at index 6,
    // so the path is the 5 characters from index 1.
    const size_t end = line.find(angled ? '>' : '"', 1);
    if (end == std::string_view::npos) return std::nullopt;
    return Include{line.substr(1, end - 1), angled};
}

// The length 9 takes in the slash, so a folder named just "platform" does not count.
bool InEngine(std::string_view folder) { return folder.substr(0, 9) == "platform/"; }

bool IsSource(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

}  // namespace

std::string IncludeMatrix::Violation::ToString() const {
    const std::string where = file + ":" + std::to_string(line) + ": ";
    switch (kind) {
        case Kind::UnknownFolder: return where + "the folder of this file is not in the layers";
        case Kind::Library:
            return where + "includes " + included + ", a library's header: only platform/ includes libraries";
        case Kind::UnusedLink: return where + folder + " declares " + forbidden + ", but none of its files includes it";
        case Kind::Forbidden: break;
    }
    return where + "includes \"" + included + "\", but " + folder + " may not use " + forbidden;
}

bool IncludeMatrix::IsSystemHeader(std::string_view header) {
    // The C++ library's own headers have bare names (<vector>, <cstdio>).
    if (header.find_first_of("./") == std::string_view::npos) return true;
    if (header.substr(0, 13) == "experimental/" || header.substr(0, 4) == "sys/") return true;
    // The C library's and the POSIX interface's headers that the game uses.
    static const std::set<std::string_view> kC = {
        "assert.h", "ctype.h",  "dlfcn.h",  "errno.h",  "fcntl.h",    "float.h",  "limits.h",
        "malloc.h", "math.h",   "signal.h", "spawn.h",  "stdarg.h",   "stddef.h", "stdint.h",
        "stdio.h",  "stdlib.h", "string.h", "time.h",   "unistd.h",
    };
    return kC.count(header) > 0;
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
        if (folder.empty() || matrix.allowed_.count(folder)) {
            error = "line " + std::to_string(lineNumber) + ": folder \"" + folder + "\" is empty or declared twice";
            return std::nullopt;
        }
        // A folder may use itself, so the set starts with its own name.
        std::set<std::string> allowed{folder};
        std::istringstream used{std::string(line.substr(colon + 1))};
        for (std::string dep; used >> dep;) {
            matrix.declared_.push_back({folder, dep, lineNumber});
            // The current folder is not entered until its line is done, so naming itself is
            // refused like an unknown name. Since used folders must come earlier, no cycle can
            // arise.
            auto found = matrix.allowed_.find(dep);
            if (found == matrix.allowed_.end()) {
                error = "line " + std::to_string(lineNumber) + ": \"" + folder + "\" uses \"" + dep +
                        "\", which is not declared above it";
                return std::nullopt;
            }
            // Adds all that the used folder may use, which is complete by now: after "a:" and "b:
            // a", the line "c: b" gives c the set a, b, c.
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

// The two-level name is tried first: platform/core/Node.h belongs to platform/core when that is
// declared, and falls back to platform if just that one is. A path without a slash, or with
// neither name declared, gives an empty string.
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

// An undeclared folder may use nothing, not even itself.
bool IncludeMatrix::MayUse(const std::string& folder, const std::string& used) const {
    auto found = allowed_.find(folder);
    return found != allowed_.end() && found->second.count(used) > 0;
}

namespace {

std::vector<std::filesystem::path> SourcesUnder(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    // Directory iteration has no set order; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<IncludeMatrix::Violation> IncludeMatrix::Check(const std::filesystem::path& root) const {
    using Kind = Violation::Kind;
    std::vector<Violation> out;
    for (const auto& path : SourcesUnder(root)) {
        // The generic form separates folders with forward slashes, which is what FolderOf searches
        // for.
        const std::string relative = std::filesystem::relative(path, root).generic_string();
        const std::string folder = FolderOf(relative);
        if (folder.empty()) {
            out.push_back({Kind::UnknownFolder, relative, 1, {}, {}, {}});
            continue;
        }
        std::ifstream in(path);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            const auto include = IncludeOn(line);
            if (!include) continue;
            const std::string shown =
                include->angled ? "<" + std::string(include->path) + ">" : "\"" + std::string(include->path) + "\"";
            if (include->angled) {
                if (!InEngine(folder) && !IsSystemHeader(include->path))
                    out.push_back({Kind::Library, relative, lineNumber, shown, folder, {}});
                continue;
            }
            const std::string used = FolderOf(include->path);
            // A bare name such as "Bubble.h" has no folder either, so a file outside platform/
            // must write its neighbours with the folder in front.
            if (used.empty()) {
                // The engine's files may name a library's header in quotes; the game's name ours only.
                if (!InEngine(folder)) out.push_back({Kind::Library, relative, lineNumber, shown, folder, {}});
                continue;
            }
            if (MayUse(folder, used)) continue;
            // The path goes in without quotes here, unlike the shown form above, because ToString
            // adds them for this kind.
            out.push_back({Kind::Forbidden, relative, lineNumber, std::string(include->path), folder, used});
        }
    }
    return out;
}

std::vector<IncludeMatrix::Violation> IncludeMatrix::UnusedLinks(const std::filesystem::path& root) const {
    // Holds direct includes. If c declares b but includes files of a alone, the pair c, a is
    // recorded and the link to b is still reported, even if a is allowed through b.
    std::set<std::pair<std::string, std::string>> made;
    for (const auto& path : SourcesUnder(root)) {
        const std::string folder = FolderOf(std::filesystem::relative(path, root).generic_string());
        if (folder.empty()) continue;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const auto include = IncludeOn(line);
            if (!include || include->angled) continue;
            const std::string used = FolderOf(include->path);
            if (!used.empty()) made.emplace(folder, used);
        }
    }
    std::vector<Violation> out;
    for (const Link& link : declared_)
        if (!made.count({link.folder, link.used}))
            out.push_back({Violation::Kind::UnusedLink, "layers.txt", link.line, {}, link.folder, link.used});
    return out;
}
