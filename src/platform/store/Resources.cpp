/*
 * Turns resource names into paths under the content root, then reads or lists the files found
 * there. A name passes first through text checks, then link resolution, then a containment test,
 * all in one quiet helper that reports a reason instead of logging. Resolve and the short ReadText
 * add the log line; the longer ReadText, Unreadable and List stay quiet, so callers can probe
 * names freely. Nothing is cached: the root is asked for on each call, and names are refused while
 * it is empty.
 */
#include "platform/store/Resources.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/ContentRoot.h"

namespace platform {

namespace {

std::string Quoted(std::string_view name) { return Resources::Printable(name); }

std::optional<std::filesystem::path> Refuse(std::string_view name, const char* why) {
    Log::Error("Resources: refused " + Quoted(name) + ": " + why);
    return std::nullopt;
}

// Compares whole path components, not characters: with root /data/content, the path
// /data/content2/a stops at "content" against "content2" and is outside. The root itself counts as
// inside. Both paths must be in the same normalized form, or equal places would not match.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

// On refusal `why` points to a string literal, so it needs no freeing; on success it is null. The
// empty test must come first because front() needs a character. Two dots are refused anywhere, so
// "a..b.png" fails too.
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
#ifdef __EMSCRIPTEN__
    // The page's files are unpacked from its package and hold no links, so the name alone says
    // where it leads ("..", absolute names and NULs are refused above); resolving it step by
    // step would cost a readlink of every step.
    auto resolved = (root / std::filesystem::path(name)).lexically_normal();
#else
    // Resolves links in the part that exists and only normalizes the rest, so a missing file still
    // gets a path. The containment test has to come after this, since a link can lead elsewhere.
    auto resolved = std::filesystem::weakly_canonical(root / std::filesystem::path(name), ec);
#endif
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

std::string Resources::Printable(std::string_view name) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // unsigned, they are copied as they are, which keeps UTF-8 text readable. Byte 0x1b
        // becomes \x1b: high half 1, low half 11, the digit b.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\0') out += "\\0";
        else if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else if (u < 0x20 || u == 0x7f) { out += "\\x"; out += digits[u >> 4]; out += digits[u & 15]; }
        else out += c;
    }
    return out + "\"";
}

std::string Resources::Unreadable(std::string_view name, uintmax_t maxBytes) {
    const char* why = nullptr;
    // A link is judged as a link first: where it leads is the real place.
    if (name.find('\0') == std::string_view::npos && !ContentRoot::Get().empty() && !name.empty() &&
        name.find("..") == std::string_view::npos && name.front() != '/') {
        std::error_code ec;
        const auto raw = ContentRoot::Get() / std::filesystem::path(name);
        // symlink_status looks at the link itself, while exists below follows it; the two together
        // tell a broken link from a name that is simply missing.
        const auto link = std::filesystem::symlink_status(raw, ec);
        if (!ec && std::filesystem::is_symlink(link)) {
            std::error_code missing;
            if (!std::filesystem::exists(raw, missing)) return "is a broken link: nothing is where it points";
        }
    }
    auto path = ResolveQuiet(name, why);
    if (!path) {
        // Matches the reason by its text, so this literal and the one in ResolveQuiet must change
        // together.
        if (why && std::string_view(why) == "leads outside the content root") return "is a link that leads outside the content folder";
        return std::string("is not a name inside the content folder (") + (why ? why : "refused") + ")";
    }
    std::error_code ec;
    const auto status = std::filesystem::status(*path, ec);
    if (ec || !std::filesystem::exists(status)) return "does not exist";
    if (std::filesystem::is_directory(status)) return "is a folder, not a file";
    if (std::filesystem::is_fifo(status)) return "is a FIFO (named pipe), not a file";
    if (!std::filesystem::is_regular_file(status)) return "is a device or socket, not a file";
    const uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec) return "cannot be read";
    // A file of exactly maxBytes is accepted. The shift rounds down to whole megabytes: 33554432
    // >> 20 gives 32.
    if (size > maxBytes)
        return "is " + std::to_string(size) + " bytes; a content file may have at most " + std::to_string(maxBytes) +
               " bytes (" + std::to_string(maxBytes >> 20) + " MB)";
    return {};
}

std::optional<std::string> Resources::ReadText(std::string_view name) {
    std::string why;
    auto text = ReadText(name, why);
    // Reasons are phrases that follow "it", such as "is a folder, not a file"; new ones must read
    // the same way.
    if (!text) Log::Error("Resources: cannot read " + Quoted(name) + ": it " + why);
    return text;
}

std::optional<std::string> Resources::ReadText(std::string_view name, std::string& why, uintmax_t maxBytes) {
    why = Unreadable(name, maxBytes);
    if (!why.empty()) return std::nullopt;
    const char* refused = nullptr;
    auto path = ResolveQuiet(name, refused);
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    // The file may vanish or change after Unreadable approved it, so opening is checked
    // separately.
    if (!in.is_open() || !in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    // Read no further than the limit, should the file grow meanwhile.
    std::string text;
    std::error_code ec;
    // The size only saves reallocations; if it cannot be had, the read goes on without it.
    if (const uintmax_t size = std::filesystem::file_size(*path, ec); !ec) text.reserve(static_cast<size_t>(size));
    char buffer[1 << 16];
    // The last, short block makes read fail but still leaves bytes in gcount. A file of 70000
    // bytes arrives as 65536, then 4464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            why = "grew past the " + std::to_string(maxBytes) + " bytes a content file may have while it was read";
            return std::nullopt;
        }
    }
    // Reaching the end sets eof and fail as a matter of course; only bad means a real read error.
    if (in.bad()) {
        why = "cannot be read";
        return std::nullopt;
    }
    return text;
}

std::vector<std::string> Resources::ListEntries(std::string_view folder, std::string_view extension) {
    std::vector<std::string> names;
    auto dir = Resolve(folder);
    if (!dir) return names;
    std::error_code ec;
    std::string prefix(folder);
    // Results carry the folder, "Data" giving "Data/a.csv", so they can be passed straight back to
    // ReadText.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    // A folder that cannot be opened gives an empty list, and an error midway keeps the names
    // gathered so far; neither throws.
    for (std::filesystem::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (it->path().extension().string() != extension) continue;
        names.push_back(prefix + file);
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) {
    std::vector<std::string> names = ListEntries(folder, extension);
    std::error_code ec;
    std::erase_if(names, [&](const std::string& name) {
        const char* why = nullptr;
        auto path = ResolveQuiet(name, why);
        // is_regular_file follows links, so a link to a file inside the root stays; on an error it
        // returns false and the entry is dropped.
        return !path || !std::filesystem::is_regular_file(*path, ec);
    });
    return names;
}

}  // namespace platform

