#include "platform/store/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/ContentRoot.h"

namespace platform {

namespace {

// Printable form of a hostile name for the log.
std::string Quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '\0') out += "\\0";
        else if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else out += c;
    }
    return out + "\"";
}

std::optional<std::filesystem::path> Refuse(std::string_view name, const char* why) {
    Log::Error("Resources: refused " + Quoted(name) + ": " + why);
    return std::nullopt;
}

bool Inside(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

std::optional<std::filesystem::path> ResolveQuiet(std::string_view name, const char*& why) {
    why = nullptr;
    if (name.empty()) why = "empty name";
    else if (name.find('\0') != std::string_view::npos) why = "contains a NUL byte";
    else if (name.find('\\') != std::string_view::npos) why = "contains a backslash";
    else if (name.find("..") != std::string_view::npos) why = "contains \"..\"";
    else if (name.front() == '/' || std::filesystem::path(name).is_absolute() ||
             std::filesystem::path(name).has_root_name())
        why = "absolute name";
    if (why) return std::nullopt;

    const std::filesystem::path& root = ContentRoot::Get();
    if (root.empty()) {
        why = "no content root";
        return std::nullopt;
    }
    std::error_code ec;
    auto resolved = std::filesystem::weakly_canonical(root / std::filesystem::path(name), ec);
    if (ec) {
        why = "cannot be resolved";
        return std::nullopt;
    }
    if (!Inside(resolved, root)) {
        why = "leads outside the content root";
        return std::nullopt;
    }
    return resolved;
}

}  // namespace

std::optional<std::filesystem::path> Resources::Resolve(std::string_view name) {
    const char* why = nullptr;
    auto path = ResolveQuiet(name, why);
    if (!path) return Refuse(name, why);
    return path;
}

std::optional<std::string> Resources::ReadText(std::string_view name) {
    auto path = Resolve(name);
    if (!path) return std::nullopt;
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(*path, ec)) in.open(*path, std::ios::binary);
    if (!in.is_open() || !in) {
        Log::Error("Resources: cannot read " + Quoted(name));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::Error("Resources: cannot read " + Quoted(name));
        return std::nullopt;
    }
    return std::move(text).str();
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) {
    std::vector<std::string> names;
    auto dir = Resolve(folder);
    if (!dir) return names;
    std::error_code ec;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (std::filesystem::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (it->path().extension().string() != extension) continue;
        const char* why = nullptr;
        auto path = ResolveQuiet(prefix + file, why);
        if (!path || !std::filesystem::is_regular_file(*path, ec)) continue;
        names.push_back(prefix + file);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform

