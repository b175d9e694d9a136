/*
 * Turns a recorded run into lines of text and back, and computes a digest of a content folder.
 * HeaderText, FrameLine, EventLine and EndLine produce text that ends each line with a newline,
 * and Parse takes such text apart line by line, choosing a branch by the first word. Header lines
 * come first, then each frame line followed by the events that belong to it, then an optional end
 * line. Writer and parser share the escaping, the number conversion and the two name tables, so a
 * change to one side of the format needs the same change on the other.
 */
#include "platform/render/InputRecording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Compat.h"
#include "platform/store/CommandLine.h"

namespace platform {

namespace {

// Makes a value fit in one field: lines are split at spaces and newlines, so neither may appear
// raw. "a b" becomes a\sb. An empty value would leave nothing between two spaces, so it is written
// as \e; a text that really is \e comes out as \\e, and the two stay distinct.
std::string Escape(std::string_view text) {
    if (text.empty()) return "\\e";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ' ': out += "\\s"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Undoes Escape. Gives nothing for an unknown escape or a backslash at the end. \e counts only as
// the whole field; inside a longer one it is an unknown escape.
std::optional<std::string> Unescape(std::string_view field) {
    if (field == "\\e") return std::string();
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\': out += '\\'; break;
            case 's': out += ' '; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

// The buffer holds any 64-bit integer, 20 characters at most with its sign. A conversion error is
// dropped, so a type used here must fit.
template <class T>
std::string Number(T value) {
    char buffer[64];
    auto [end, ec] = compat::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

// The number must fill the whole field: "12x" is refused because the conversion stops before the
// x.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = compat::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// NaN would slip through range checks such as step < 0 || step > 60, since both comparisons are
// false for it.
bool ParseFinite(std::string_view text, float& out) { return ParseNumber(text, out) && std::isfinite(out); }

// Splits at every single space, so two in a row give an empty field, which makes the callers'
// field counts fail. An empty line gives one empty field, so f[0] exists for any line. The views
// point into the caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // The <= lets a line that ends in a space yield its last, empty field.
    while (start <= line.size()) {
        size_t space = line.find(' ', start);
        if (space == std::string_view::npos) space = line.size();
        fields.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return fields;
}

// In the order of enum Key: EventLine indexes by the key and Parse casts the index back. Digit1
// has value 5 and entry 5 is "1". A new key needs its name at the same place.
constexpr const char* kKeyNames[] = {"back", "space", "enter", "up", "down", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// In the order of PointerEvent::Kind, for the same reason.
constexpr const char* kPointerNames[] = {"down", "move", "up", "cancel"};

// Whether `--name value` would be taken on the command line: what goes wrong if not.
std::string CheckOption(const std::string& name, const std::string& value) {
    // argv keeps pointers to the characters of flag and value, so both must outlive the call to
    // ParseLaunchOptions.
    const std::string flag = "--" + name;
    std::vector<const char*> argv = {"velmora", flag.c_str()};
    if (!value.empty()) argv.push_back(value.c_str());
    std::string error;
    bool help = false;
    return ParseLaunchOptions(int(argv.size()), argv.data(), error, help) ? std::string() : error;
}

}  // namespace

std::string InputRecording::HeaderText() const {
    std::string out(kFirstLine);
    // contentDigest goes in unescaped because it is two fields itself, the algorithm's name and
    // the digits, and Parse expects both.
    out += "\ncontent " + contentDigest + "\nclock " + Number(startMicros) + "\nseed " + Number(seed) +
           "\nad-fill " + Escape(adFill) + "\nmode " + (headless ? "headless" : "window") + "\n";
    // An empty value is left out altogether; Parse reads an option line of two fields as an empty
    // value.
    for (const auto& [name, value] : options) out += "option " + name + (value.empty() ? "" : " " + Escape(value)) + "\n";
    for (const auto& [key, value] : saves) {
        if (const int* i = std::get_if<int>(&value)) out += "save int " + Escape(key) + " " + Number(*i) + "\n";
        else if (const float* f = std::get_if<float>(&value)) out += "save float " + Escape(key) + " " + Number(*f) + "\n";
        else out += "save string " + Escape(key) + " " + Escape(std::get<std::string>(value)) + "\n";
    }
    return out;
}

std::string InputRecording::FrameLine(const RecordedFrame& frame) {
    return "f " + Number(frame.step) + " " + Number(frame.clockMicros) + "\n";
}

std::string InputRecording::EventLine(const RecordedEvent& event) {
    switch (event.kind) {
        case RecordedEvent::Kind::Pointer:
            return std::string(kPointerNames[int(event.pointer.kind)]) + " " + Number(event.pointer.pointerId) + " " +
                   Number(event.pointer.position.x) + " " + Number(event.pointer.position.y) + "\n";
        case RecordedEvent::Kind::Key: return std::string("key ") + kKeyNames[int(event.key)] + "\n";
        case RecordedEvent::Kind::Pause: return event.paused ? "pause 1\n" : "pause 0\n";
    }
    return {};
}

std::string InputRecording::EndLine(uint64_t frames) { return "end " + Number(frames) + "\n"; }

// Strict about complete lines: the first bad one ends the parse with its number in error. A
// missing end line is accepted, so an interrupted run still loads up to its last complete line. A
// repeated clock, seed or mode line replaces the earlier value, while options and saves add up in
// file order.
std::optional<InputRecording> InputRecording::Parse(std::string_view text, std::string& error) {
    InputRecording r;
    size_t lineNumber = 0;
    auto fail = [&](const std::string& what) -> std::optional<InputRecording> {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    bool sawContent = false, sawClock = false, sawSeed = false, sawFill = false, sawMode = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t newline = text.find('\n', at);
        ++lineNumber;
        if (newline == std::string_view::npos) break;  // cut short by a crash while it was written
        std::string_view line = text.substr(at, newline - at);
        at = newline + 1;
        // A file that went through a mail program may come back with CR LF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber == 1) {
            if (line != kFirstLine)
                return fail("not a recording of this version of the game (it must begin with \"" +
                            std::string(kFirstLine) + "\")");
            continue;
        }
        const std::vector<std::string_view> f = Fields(line);
        const std::string_view kind = f[0];
        // True until the first frame is read. The branches for frames, events and the end are
        // tested before !header, so after that point a header line is refused.
        const bool header = r.frames.empty();
        auto quoted = std::string("\"") + std::string(line.substr(0, 80)) + "\"";
        if (r.endFrames) return fail("nothing may follow the end line, got " + quoted);

        if (kind == "f") {
            if (!(sawContent && sawClock && sawSeed && sawFill && sawMode))
                return fail("a frame before the header is complete (content, clock, seed, ad-fill and mode)");
            RecordedFrame frame;
            // The count is tested first, so f[1] and f[2] exist when they are read. The same order
            // protects the other branches.
            if (f.size() != 3 || !ParseFinite(f[1], frame.step) || frame.step < 0 || frame.step > 60 ||
                !ParseNumber(f[2], frame.clockMicros))
                return fail("expected \"f STEP CLOCK\", got " + quoted);
            r.frames.push_back(std::move(frame));
        } else if (kind == "down" || kind == "move" || kind == "up" || kind == "cancel") {
            if (header) return fail("an event before the first frame");
            PointerEvent e;
            // The position in the table is the enum's value: "up" is found at 2, which is
            // Kind::Up.
            e.kind = PointerEvent::Kind(std::find(std::begin(kPointerNames), std::end(kPointerNames), kind) -
                                        std::begin(kPointerNames));
            if (f.size() != 4 || !ParseNumber(f[1], e.pointerId) || e.pointerId < 0 || e.pointerId > 255 ||
                !ParseFinite(f[2], e.position.x) || !ParseFinite(f[3], e.position.y))
                return fail("expected \"" + std::string(kind) + " POINTER X Y\", got " + quoted);
            r.frames.back().events.push_back(RecordedEvent::Of(e));
        } else if (kind == "key") {
            if (header) return fail("an event before the first frame");
            // A wrong field count is turned into "not found", so one check covers both mistakes.
            auto it = f.size() == 2 ? std::find(std::begin(kKeyNames), std::end(kKeyNames), f[1]) : std::end(kKeyNames);
            if (it == std::end(kKeyNames)) return fail("expected \"key back|space|enter|up|down|1..9\", got " + quoted);
            r.frames.back().events.push_back(RecordedEvent::Of(Key(it - std::begin(kKeyNames))));
        } else if (kind == "pause") {
            if (header) return fail("an event before the first frame");
            if (f.size() != 2 || (f[1] != "0" && f[1] != "1")) return fail("expected \"pause 0|1\", got " + quoted);
            r.frames.back().events.push_back(RecordedEvent::Pause(f[1] == "1"));
        } else if (kind == "end") {
            uint64_t frames = 0;
            if (f.size() != 2 || !ParseNumber(f[1], frames)) return fail("expected \"end FRAMES\", got " + quoted);
            // A differing count shows that frame lines were lost or added since the recording
            // ended.
            if (frames != r.frames.size())
                return fail("the end line counts " + std::to_string(frames) + " frames, the recording has " +
                            std::to_string(r.frames.size()));
            r.endFrames = frames;
        } else if (!header) {
            return fail("expected a frame, an event or the end, got " + quoted);
        } else if (kind == "content") {
            if (f.size() != 3 || f[1] != "fnv1a64" || f[2].size() != 16 ||
                f[2].find_first_not_of("0123456789abcdef") != std::string_view::npos)
                return fail("expected \"content fnv1a64 DIGEST\", got " + quoted);
            // Skips the 8 characters of "content " and keeps the rest, which has the form
            // DigestContent returns, so the two can be compared as they are.
            r.contentDigest = std::string(line.substr(8));
            sawContent = true;
        } else if (kind == "clock") {
            if (f.size() != 2 || !ParseNumber(f[1], r.startMicros)) return fail("expected \"clock MICROSECONDS\", got " + quoted);
            sawClock = true;
        } else if (kind == "seed") {
            if (f.size() != 2 || !ParseNumber(f[1], r.seed)) return fail("expected \"seed N\", got " + quoted);
            sawSeed = true;
        } else if (kind == "ad-fill") {
            std::optional<std::string> fill = f.size() == 2 ? Unescape(f[1]) : std::nullopt;
            if (!fill) return fail("expected \"ad-fill FILL\", got " + quoted);
            r.adFill = *fill;
            r.adFillLine = lineNumber;
            sawFill = true;
        } else if (kind == "mode") {
            if (f.size() != 2 || (f[1] != "window" && f[1] != "headless"))
                return fail("expected \"mode window|headless\", got " + quoted);
            r.headless = f[1] == "headless";
            sawMode = true;
        } else if (kind == "option") {
            // The seed is refused as an option because it has its own header line.
            std::optional<std::string> value = f.size() == 3 ? Unescape(f[2]) : std::string();
            if (f.size() < 2 || f.size() > 3 || !value || f[1] == "seed" ||
                std::find(std::begin(kPlayChangingFlags), std::end(kPlayChangingFlags), f[1]) ==
                    std::end(kPlayChangingFlags))
                return fail("expected \"option NAME [VALUE]\" with a flag that changes what is played, got " + quoted);
            const std::string name(f[1]);
            // Tries the option as a launch would, so a bad value is reported with its line number.
            if (std::string problem = CheckOption(name, *value); !problem.empty()) return fail(problem);
            r.options.emplace_back(name, *value);
        } else if (kind == "save") {
            std::optional<std::string> key = f.size() == 4 ? Unescape(f[2]) : std::nullopt;
            std::optional<std::string> value = f.size() == 4 ? Unescape(f[3]) : std::nullopt;
            int i = 0;
            float x = 0;
            if (!key || !value) return fail("expected \"save TYPE KEY VALUE\", got " + quoted);
            // A number too large for an int fails to parse and ends in the error below.
            if (f[1] == "int" && ParseNumber(*value, i)) r.saves.emplace_back(*key, i);
            else if (f[1] == "float" && ParseNumber(*value, x)) r.saves.emplace_back(*key, x);
            else if (f[1] == "string") r.saves.emplace_back(*key, *value);
            else return fail("expected a saved int, float or string, got " + quoted);
        } else {
            return fail("unknown line " + quoted);
        }
    }
    if (text.empty()) {
        lineNumber = 1;
        return fail("the file is empty, not a recording");
    }
    // No newline was found at all, so the loop broke off before it could check the first line.
    if (at == 0) {
        lineNumber = 1;
        return fail("not a recording of this version of the game (it must begin with \"" + std::string(kFirstLine) +
                    "\")");
    }
    if (r.frames.empty()) {
        ++lineNumber;
        return fail("the recording ends before its first frame");
    }
    return r;
}

// Opened as binary so the bytes reach Parse unchanged. Only a failure to open gives an error
// without a line number.
std::optional<InputRecording> InputRecording::Read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// Hashes each regular file's relative path, bytes and size with 64-bit FNV-1a. Paths are relative
// and use forward slashes, so the folder's location does not matter. Returns an empty string when
// the walk fails or a file cannot be opened; a folder without files gives the hash's start value,
// "fnv1a64 cbf29ce484222325".
std::string InputRecording::DigestContent(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<std::string, fs::path>> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.emplace_back(it->path().lexically_relative(folder).generic_string(), it->path());
    if (ec) return {};
    // A directory walk has no fixed order and the hash depends on order.
    std::sort(files.begin(), files.end());
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](const char* data, size_t size) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
        // change the upper bits too.
        for (size_t i = 0; i < size; ++i) hash = (hash ^ uint8_t(data[i])) * 0x100000001b3ull;
    };
    std::vector<char> buffer(1 << 16);
    for (const auto& [name, path] : files) {
        mix(name.data(), name.size() + 1);  // with its terminating zero, so names and bytes never run together
        std::ifstream in(path, std::ios::binary);
        if (!in) return {};
        uint64_t size = 0;
        // The last, short read sets the stream's fail state but its bytes still count, so they are
        // mixed before the loop tests again: 70000 bytes are taken as 65536 and 4464.
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            mix(buffer.data(), size_t(in.gcount()));
            size += uint64_t(in.gcount());
        }
        char bytes[8];
        // Lowest byte first on any machine: a size of 300 gives 0x2c, 0x01 and six zeros.
        for (int i = 0; i < 8; ++i) bytes[i] = char((size >> (8 * i)) & 0xff);
        mix(bytes, sizeof bytes);
    }
    char text[32];
    // Padded to the 16 lowercase digits Parse insists on; with the prefix and the terminating zero
    // that is 25 characters.
    std::snprintf(text, sizeof text, "fnv1a64 %016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace platform
