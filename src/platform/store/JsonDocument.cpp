/*
 * Turns JSON text into flat arrays of values, links and characters, then reads them back through
 * small Value handles and JSON pointers. Parse first runs JsonFastParser; if that gives up, the
 * arrays are cleared and ParseSlow feeds the streaming parser's events to JsonSaxBuilder, which
 * also produces the error. Both append a container before its children, so the root is value 0,
 * and both hold children on a pending stack until the container closes, when they become one block
 * in links_. String offsets share one number space: below the text's size they point into the
 * text, from there on into chars_.
 */
#include "platform/store/JsonDocument.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Compat.h"

namespace platform {

namespace {

std::string DepthMessage() { return "values are nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels"; }
std::string DuplicateMessage(std::string_view key) { return "the name \"" + std::string(key) + "\" appears twice in this object"; }

// One per container still open in the streaming parse. Outermost first, the frames also spell the
// path that PointerHere reports.
struct Frame {
    uint32_t value = 0;       // index of the container in values_
    size_t pendingBase = 0;   // where its children start in the pending stack
    bool object = false;
    int64_t nextIndex = 0;    // arrays: position of the next item
    uint32_t keyOffset = 0;   // objects: name of the member being read, as a text offset
    uint32_t keyLength = 0;
};

}  // namespace

// Receives the parser's events and appends them to the document's flat arrays. Children are
// collected on a pending stack and copied into one contiguous block when their container ends.
class JsonSaxBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonSaxBuilder(JsonDocument& doc, std::string_view text) : doc_(doc), text_(text) {}

    bool null() override { return Add(JsonDocument::Node{}); }
    bool boolean(bool v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Bool; n.boolean = v;
        return Add(n);
    }
    bool number_integer(number_integer_t v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Integer; n.integer = v;
        return Add(n);
    }
    bool number_unsigned(number_unsigned_t v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Unsigned; n.unsignedInteger = v;
        // Any value that fits goes in as Integer, so 5 has the same kind whichever callback
        // delivers it. Unsigned is left for 9223372036854775808 and above, which AsInt64 does not
        // read.
        if (v <= static_cast<uint64_t>(INT64_MAX)) { n.kind = JsonDocument::Kind::Integer; n.integer = static_cast<int64_t>(v); }
        return Add(n);
    }
    bool number_float(number_float_t v, const string_t&) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Float; n.number = v;
        return Add(n);
    }
    bool string(string_t& v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::String;
        // The offset is taken before the append, while the end of chars_ is still where this
        // string will begin.
        n.first = doc_.CharsOffset();
        n.count = static_cast<uint32_t>(v.size());
        doc_.chars_.append(v);
        return Add(n);
    }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(true); }
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        f.keyOffset = doc_.CharsOffset();
        f.keyLength = static_cast<uint32_t>(k.size());
        doc_.chars_.append(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    // Returning false ends the parse. The pointer comes from the frames still open at that moment,
    // not from the parser's message.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        error_.message = "the text is not valid JSON: " + Reason(ex.what(), position);
        error_.pointer = PointerHere();
        failed_ = true;
        return false;
    }

    bool failed() const { return failed_; }
    JsonDocument::ParseError& error() { return error_; }

private:
    // A finished or opened child waiting for its container to close; the name stays zero for array
    // items.
    struct Pending {
        uint32_t keyOffset = 0, keyLength = 0;
        uint32_t value = 0;
    };

    bool Add(const JsonDocument::Node& n) {
        const auto index = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.push_back(n);
        Attach(index);
        return true;
    }
    void Attach(uint32_t index) {
        if (frames_.empty()) return;  // the root
        Frame& f = frames_.back();
        Pending p;
        p.value = index;
        if (f.object) {
            p.keyOffset = f.keyOffset;
            p.keyLength = f.keyLength;
        } else {
            // Counts items already started: while item 2 is being read this is 3, which is why
            // PointerHere subtracts one for outer arrays.
            ++f.nextIndex;
        }
        pending_.push_back(p);
    }
    bool Open(bool object) {
        // Checked before anything is appended: 200 containers may be open at once and the 201st
        // fails.
        if (static_cast<int>(frames_.size()) >= JsonDocument::kMaxDepth)
            return Fail(DepthMessage());
        JsonDocument::Node n;
        n.kind = object ? JsonDocument::Kind::Object : JsonDocument::Kind::Array;
        doc_.objects_ += object;
        const auto index = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.push_back(n);
        // Attach has to run before the new frame is pushed, or the container would become its own
        // child. Its entry then lies below pendingBase and stays with the parent.
        Attach(index);
        Frame f;
        f.value = index;
        f.pendingBase = pending_.size();
        f.object = object;
        frames_.push_back(std::move(f));
        return true;
    }
    // Inner containers close first, so their links come first. For {"a":1,"b":[2,3]} the values
    // are object 0, 1 at 1, array 2, then 3 and 4; the array takes links 0 and 1 (values 3, 4) and
    // the object links 2 and 3 (values 1, 2). Children need not be adjacent in values_, only their
    // links are.
    bool Close() {
        Frame& f = frames_.back();
        const size_t count = pending_.size() - f.pendingBase;
        const auto first = static_cast<uint32_t>(doc_.links_.size());
        for (size_t i = f.pendingBase; i < pending_.size(); ++i)
            doc_.links_.push_back({pending_[i].keyOffset, pending_[i].keyLength, pending_[i].value});
        std::string_view dup;
        // Runs while the frame is still on the stack, because Fail builds the pointer from it.
        if (f.object && count > 1 && doc_.FindDuplicateKey(first, static_cast<uint32_t>(count), dup)) {
            // Point at the repeated member.
            f.keyOffset = static_cast<uint32_t>(doc_.text_.size() + static_cast<size_t>(dup.data() - doc_.chars_.data()));
            f.keyLength = static_cast<uint32_t>(dup.size());
            return Fail(DuplicateMessage(dup));
        }
        // Looked up by index only now, since values_ may have moved while the children were
        // appended.
        JsonDocument::Node& n = doc_.values_[f.value];
        n.first = first;
        n.count = static_cast<uint32_t>(count);
        // Drops this container's children and leaves the entries of the containers around it.
        pending_.resize(f.pendingBase);
        frames_.pop_back();
        return true;
    }
    // The false result passes through the callback to the parser and stops it, so the first
    // failure is the one kept.
    bool Fail(std::string message) {
        error_.message = std::move(message);
        error_.pointer = PointerHere();
        failed_ = true;
        return false;
    }
    // Outer arrays give the item that is open, the innermost one the item due next. Failing inside
    // "[1, [2, " gives "/1/1": the outer array has started two items, the inner one has finished
    // one. An object gives the last name read, even if its value is already complete.
    std::string PointerHere() const {
        std::string out;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            // An object with no name read yet adds no segment. Offset 0 can mark that state
            // because names here start at or after the text's size, which is above zero once an
            // object has been opened; even an empty name is told apart.
            if (i + 1 == frames_.size() && f.object && f.keyLength == 0 && f.keyOffset == 0) break;
            out += '/';
            if (f.object) JsonPath::AppendEscaped(out, doc_.Text(f.keyOffset, f.keyLength));
            else out += std::to_string(i + 1 == frames_.size() ? f.nextIndex : std::max<int64_t>(0, f.nextIndex - 1));
        }
        return out;
    }
    // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." ->
    // "line 2, column 5: syntax error ...".
    std::string Reason(const std::string& what, size_t position) const {
        // Adding 4 steps over " at " so that the result starts with "line".
        auto at = what.find(" at line ");
        if (at != std::string::npos) return what.substr(at + 4);
        // No line in the message: count it ourselves.
        size_t line = 1, column = 1;
        for (size_t i = 0; i < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') { ++line; column = 1; } else { ++column; }
        }
        // Cuts the bracketed exception id from the front of the message.
        auto colon = what.find("] ");
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
               (colon == std::string::npos ? what : what.substr(colon + 2));
    }

    JsonDocument& doc_;
    std::string_view text_;
    std::vector<Frame> frames_;
    // One stack shared by all open containers; each owns the entries from its pendingBase up to
    // the next container's.
    std::vector<Pending> pending_;
    JsonDocument::ParseError error_;
    bool failed_ = false;
};

// What Value::node() returns for a handle without a document, so an absent member reads as null,
// zero or empty.
const JsonDocument::Node JsonDocument::kNullNode{};

// Works on links already copied to links_, so callers append the block first. The returned name is
// a view into the text or chars_, not a copy.
bool JsonDocument::FindDuplicateKey(uint32_t first, uint32_t count, std::string_view& key) const {
    const Link* links = links_.data() + first;
    if (count <= 16) {
        // Small objects (nearly all of them): compare pairwise, without allocating, by a word
        // made of the length and three of the characters; only names that agree on it are
        // compared whole.
        uint64_t sig[16];
        for (uint32_t i = 0; i < count; ++i) {
            const std::string_view k = KeyOf(links[i]);
            const size_t n = k.size();
            // "type" gives 0x04747065: length 4, then 't', 'p' and 'e'. "tape" gives the same
            // word, so equal words still need the full comparison. An empty name has no characters
            // to index and gets 0, which no other name can have because its length is at least 1.
            sig[i] = n == 0 ? 0
                            : (static_cast<uint64_t>(n) << 24) | (static_cast<uint64_t>(static_cast<unsigned char>(k[0])) << 16) |
                                  (static_cast<uint64_t>(static_cast<unsigned char>(k[n / 2])) << 8) |
                                  static_cast<unsigned char>(k[n - 1]);
        }
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t j = i + 1; j < count; ++j)
                if (sig[i] == sig[j] && JsonNameEquals(KeyOf(links[i]), KeyOf(links[j]))) {
                    // The later of the two is returned. With several repeated names, the one whose
                    // first occurrence is earliest wins.
                    key = KeyOf(links[j]);
                    return true;
                }
        return false;
    }
    // Larger objects are sorted so that equal names become neighbours, avoiding a comparison of
    // every pair. Here the smallest repeated name in byte order is the one reported.
    std::vector<std::string_view> keys;
    keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) keys.push_back(KeyOf(links[i]));
    std::sort(keys.begin(), keys.end());
    auto dup = std::adjacent_find(keys.begin(), keys.end());
    if (dup == keys.end()) return false;
    key = *dup;
    return true;
}

// The parser for well-formed content, which is nearly all of it. It reads straight into the flat
// arrays and gives up on anything it does not take (malformed text, numbers out of range, too
// deep, repeated names): the streaming parser then reads the text again and says what is wrong
// and where, so both always agree on what a file means.
class JsonFastParser {
public:
    JsonFastParser(JsonDocument& doc, std::string_view text)
        : doc_(doc), begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool Run() {
        // Skips a UTF-8 byte order mark. begin_ stays on the first byte of the text, so offsets
        // still count the three skipped bytes.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        const bool ok = Document();
        // Decoded made chars_ as long as the whole text; this trims it to the characters written,
        // or empties it if nothing was decoded or the parse failed.
        doc_.chars_.resize(ok && out_ ? static_cast<size_t>(out_ - doc_.chars_.data()) : 0);
        return ok;
    }

private:
    using Node = JsonDocument::Node;
    using Kind = JsonDocument::Kind;
    // Leaner than Frame: no name or position is kept, because a failure here carries no pointer
    // and the streaming parser works out its own.
    struct Open {
        uint32_t value;
        uint32_t pendingBase;
        bool object;
    };

    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void SkipSpace() {
        while (p_ < end_ && IsSpace(*p_)) ++p_;
    }
    bool Expect(char c) {
        SkipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // One loop with an explicit stack instead of recursion, so nesting costs no call depth. The
    // outer loop reads one value; the inner loop handles what may follow it.
    bool Document() {
        // Name of the member whose value comes next. Nested objects overwrite it, so a container
        // must be attached before its first Key call.
        uint32_t keyOffset = 0, keyLength = 0;
        for (;;) {
            // A value is expected here.
            SkipSpace();
            if (p_ == end_) return false;
            const auto index = static_cast<uint32_t>(doc_.values_.size());
            Node n;
            const char c = *p_;
            if (c == '{' || c == '[') {
                if (stack_.size() >= static_cast<size_t>(JsonDocument::kMaxDepth)) return false;
                ++p_;
                n.kind = c == '{' ? Kind::Object : Kind::Array;
                doc_.objects_ += c == '{';
                doc_.values_.push_back(n);
                Attach(index, keyOffset, keyLength);
                // The base is taken after the container's own entry was attached, so Close leaves
                // that entry to the parent.
                stack_.push_back({index, static_cast<uint32_t>(pending_.size()), c == '{'});
                SkipSpace();
                if (p_ == end_) return false;
                // Only directly after the opening bracket may the closing one follow. After a
                // comma a value or name is demanded, so "[1,]" fails in Number and {"a":1,} fails
                // in Key.
                if (*p_ == (c == '{' ? '}' : ']')) {
                    ++p_;
                    if (!Close()) return false;
                } else if (c == '{') {
                    if (!Key(keyOffset, keyLength)) return false;
                    continue;
                } else {
                    continue;
                }
            } else {
                if (c == '"') {
                    ++p_;
                    n.kind = Kind::String;
                    if (!String(n.first, n.count)) return false;
                } else if (c == 't') {
                    if (!Literal("true")) return false;
                    n.kind = Kind::Bool;
                    n.boolean = true;
                } else if (c == 'f') {
                    if (!Literal("false")) return false;
                    n.kind = Kind::Bool;
                } else if (c == 'n') {
                    if (!Literal("null")) return false;
                } else if (!Number(n)) {
                    return false;
                }
                doc_.values_.push_back(n);
                Attach(index, keyOffset, keyLength);
            }
            // After a value: the end of the text, the next member or item, or the end of a container.
            for (;;) {
                SkipSpace();
                // With no container open the root is complete, and only white space may have
                // followed it.
                if (stack_.empty()) return p_ == end_;
                if (p_ == end_) return false;
                const Open& top = stack_.back();
                if (*p_ == ',') {
                    ++p_;
                    if (top.object) {
                        SkipSpace();
                        if (!Key(keyOffset, keyLength)) return false;
                    }
                    break;
                }
                if (*p_ != (top.object ? '}' : ']')) return false;
                ++p_;
                // The closed container is itself a finished value of its parent, so the inner loop
                // goes round again; a run such as "]]}" unwinds here.
                if (!Close()) return false;
            }
        }
    }

    // A member name and its colon.
    bool Key(uint32_t& offset, uint32_t& length) {
        // Callers have already skipped white space, so the opening quote must be right here.
        if (p_ == end_ || *p_ != '"') return false;
        ++p_;
        if (!String(offset, length)) return false;
        return Expect(':');
    }

    void Attach(uint32_t index, uint32_t keyOffset, uint32_t keyLength) {
        if (stack_.empty()) return;  // the root
        if (stack_.back().object) pending_.push_back({keyOffset, keyLength, index});
        else pending_.push_back({0, 0, index});
    }

    bool Close() {
        // A copy, because a reference would dangle after pop_back.
        const Open top = stack_.back();
        stack_.pop_back();
        const auto first = static_cast<uint32_t>(doc_.links_.size());
        const auto count = static_cast<uint32_t>(pending_.size() - top.pendingBase);
        doc_.links_.insert(doc_.links_.end(), pending_.begin() + top.pendingBase, pending_.end());
        pending_.resize(top.pendingBase);
        std::string_view dup;
        // No message is made here; false sends the text to the streaming parser, which finds the
        // same repetition and names it.
        if (top.object && count > 1 && doc_.FindDuplicateKey(first, count, dup)) return false;
        Node& n = doc_.values_[top.value];
        n.first = first;
        n.count = count;
        return true;
    }

    template <size_t N>
    bool Literal(const char (&word)[N]) {
        // The array size N counts the terminating zero, which must not be compared.
        constexpr size_t length = N - 1;
        if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        // The word must end here, so "nullx" is turned down; the end of the text also counts as an
        // end.
        return p_ == end_ || IsDelimiter(*p_);
    }
    static bool IsDelimiter(char c) { return IsSpace(c) || c == ',' || c == ']' || c == '}'; }

    // The shape is checked by hand because from_chars is laxer than JSON; it would take leading
    // zeros, for example. The digits are converted only once the whole number has passed.
    bool Number(Node& n) {
        const char* start = p_;
        const char* q = p_;
        if (q < end_ && *q == '-') ++q;
        if (q == end_ || !IsDigit(*q)) return false;
        // A leading zero stands alone: for "01" the scan stops at '1', which is no delimiter, and
        // the number is rejected below.
        if (*q == '0') ++q;
        else while (q < end_ && IsDigit(*q)) ++q;
        bool integral = true;
        if (q < end_ && *q == '.') {
            integral = false;
            ++q;
            if (q == end_ || !IsDigit(*q)) return false;
            while (q < end_ && IsDigit(*q)) ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            integral = false;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || !IsDigit(*q)) return false;
            while (q < end_ && IsDigit(*q)) ++q;
        }
        if (q < end_ && !IsDelimiter(*q)) return false;
        p_ = q;
        if (integral) {
            if (*start == '-') {
                int64_t v = 0;
                // -9223372036854775808 still fits; one less fails the conversion and falls through
                // to the float below.
                if (std::from_chars(start, q, v).ec == std::errc()) {
                    n.kind = Kind::Integer;
                    n.integer = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                // 18446744073709551615 is the largest value kept exact; the next one up becomes a
                // float.
                if (std::from_chars(start, q, v).ec == std::errc()) {
                    if (v <= static_cast<uint64_t>(INT64_MAX)) {
                        n.kind = Kind::Integer;
                        n.integer = static_cast<int64_t>(v);
                    } else {
                        n.kind = Kind::Unsigned;
                        n.unsignedInteger = v;
                    }
                    return true;
                }
            }
            // Too long for 64 bits: read as a float, as the streaming parser does.
        }
        double d = 0;
        const auto r = compat::from_chars(start, q, d);
        // Out of range (overflow, and underflow to be safe) goes to the streaming parser.
        if (r.ec != std::errc() || r.ptr != q || !std::isfinite(d)) return false;
        n.kind = Kind::Float;
        n.number = d;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // After the opening quote; stops after the closing quote. Text without escapes stays where
    // it is; the rest is decoded into chars_.
    bool String(uint32_t& offset, uint32_t& length) {
        const char* start = p_;
        for (;;) {
            SkipPlain();
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                // Counted from the first byte of the text: in ["ab"] the string gets offset 2 and
                // length 2, and nothing is copied.
                offset = static_cast<uint32_t>(start - begin_);
                length = static_cast<uint32_t>(p_ - start);
                ++p_;
                return true;
            }
            // The first escape moves the whole string to Decoded, which copies the part already
            // passed and carries on from the backslash.
            if (c == '\\') return Decoded(start, offset, length);
            // Raw control characters, line breaks included, must be escaped inside a JSON string.
            if (c < 0x20) return false;
            if (!MultiByte(false)) return false;
        }
    }

    bool Decoded(const char* start, uint32_t& offset, uint32_t& length) {
        // The buffer is sized once for the whole parse, since out_ points into it and a later
        // growth could move it.
        if (!out_) {
            // Decoded text is never longer than its source, so one buffer of that size holds it all.
            doc_.chars_.resize(static_cast<size_t>(end_ - begin_));
            out_ = doc_.chars_.data();
        }
        const char* first = out_;
        // CharsOffset would not do, as chars_ already has its full size. With a text of 100 bytes
        // and 7 decoded so far the offset is 107, and Text reads from chars_ + 7.
        offset = static_cast<uint32_t>(static_cast<size_t>(end_ - begin_) + static_cast<size_t>(out_ - doc_.chars_.data()));
        std::memcpy(out_, start, static_cast<size_t>(p_ - start));
        out_ += p_ - start;
        for (;;) {
            PlainRun();
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                length = static_cast<uint32_t>(out_ - first);
                ++p_;
                return true;
            }
            if (c == '\\') {
                if (!Escape()) return false;
            } else if (c < 0x20) {
                return false;
            } else if (!MultiByte(true)) {
                return false;
            }
        }
    }
    // Must name the same bytes as SpecialBytes, since the loops for the last few bytes rely on
    // this test instead.
    static bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

    // Sets the top bit of bytes that need a closer look. The exclusive-or turns a quote or
    // backslash into zero, and (x - 1) & ~x has its top bit set for a zero byte; the third term
    // finds bytes below 0x20, and w itself those from 0x80 up. 'A' (0x41) sets none of them.
    static uint64_t SpecialBytes(uint64_t w) {
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
        const uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
        // Lowest flagged byte is exact: borrows only mark bytes above a real hit.
        return (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((w - kOnes * 0x20) & ~w) | w) & kHigh;
    }
    // Passes characters that need no decoding, eight at a time while there are eight left.
    void SkipPlain() {
        // The word trick needs little-endian order, where the lowest byte is the first character;
        // elsewhere the byte loop does all the work. Requiring eight bytes keeps the load inside
        // the text.
        while (std::endian::native == std::endian::little && end_ - p_ >= 8) {
            uint64_t w;
            std::memcpy(&w, p_, 8);
            if (const uint64_t hits = SpecialBytes(w)) {
                // The flag is bit 7 of its byte: a quote in the fourth byte gives 31 trailing
                // zeros, and 31 / 8 = 3 steps over the three plain characters before it.
                p_ += __builtin_ctzll(hits) / 8;
                return;
            }
            p_ += 8;
        }
        while (p_ < end_ && IsPlain(static_cast<unsigned char>(*p_))) ++p_;
    }
    // Copies characters that need no decoding, eight at a time while there are eight left.
    // The output never runs ahead of the input, so the whole word always fits.
    void PlainRun() {
        while (std::endian::native == std::endian::little && end_ - p_ >= 8) {
            uint64_t w;
            std::memcpy(&w, p_, 8);
            // All eight bytes are stored before the check. If some were special, out_ advances
            // only past the plain ones and the next write covers the rest.
            std::memcpy(out_, &w, 8);
            if (const uint64_t hits = SpecialBytes(w)) {
                const auto plain = static_cast<size_t>(__builtin_ctzll(hits) / 8);
                p_ += plain;
                out_ += plain;
                return;
            }
            p_ += 8;
            out_ += 8;
        }
        while (p_ < end_ && IsPlain(static_cast<unsigned char>(*p_))) *out_++ = *p_++;
    }

    // Entered with p_ on the backslash. Each escape yields fewer bytes than it takes: two
    // characters give one byte, six give at most three and a surrogate pair of twelve gives four.
    // The size of the buffer depends on that.
    bool Escape() {
        if (end_ - p_ < 2) return false;
        const char e = p_[1];
        p_ += 2;
        switch (e) {
            case '"': *out_++ = '"'; return true;
            case '\\': *out_++ = '\\'; return true;
            case '/': *out_++ = '/'; return true;
            case 'b': *out_++ = '\b'; return true;
            case 'f': *out_++ = '\f'; return true;
            case 'n': *out_++ = '\n'; return true;
            case 'r': *out_++ = '\r'; return true;
            case 't': *out_++ = '\t'; return true;
            case 'u': break;
            default: return false;
        }
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        // A low surrogate cannot come first; a high one must be followed at once by an escaped low
        // one.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Written as UTF-8 in one to four bytes; U+00E9 becomes C3 A9.
        if (code < 0x80) {
            *out_++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *out_++ = static_cast<char>(0xC0 | (code >> 6));
            *out_++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out_++ = static_cast<char>(0xE0 | (code >> 12));
            *out_++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out_++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out_++ = static_cast<char>(0xF0 | (code >> 18));
            *out_++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out_++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out_++ = static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }
    // Digits are shifted into what code already holds, so callers pass zero. "00E9" gives 0xE9.
    bool Hex4(uint32_t& code) {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char h = *p_++;
            code <<= 4;
            if (h >= '0' && h <= '9') code |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') code |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') code |= static_cast<uint32_t>(h - 'A' + 10);
            else return false;
        }
        return true;
    }

    // One UTF-8 sequence of two to four bytes, shortest form, no surrogates, at most U+10FFFF.
    bool MultiByte(bool copy) {
        const auto* s = reinterpret_cast<const unsigned char*>(p_);
        const auto left = static_cast<size_t>(end_ - p_);
        const unsigned char b0 = s[0];
        size_t length = 0;
        // The narrowed ranges carry the rules: E0 below A0 and F0 below 90 would be longer than
        // needed, ED above 9F would be a surrogate, and F4 above 8F would pass U+10FFFF. Lead
        // bytes C0, C1 and F5 upwards match no branch.
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
        else if (b0 == 0xE0) { length = 3; lo = 0xA0; }
        else if (b0 == 0xED) { length = 3; hi = 0x9F; }
        else if (b0 >= 0xE1 && b0 <= 0xEF) length = 3;
        else if (b0 == 0xF0) { length = 4; lo = 0x90; }
        else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
        else if (b0 == 0xF4) { length = 4; hi = 0x8F; }
        else return false;
        // The length is tested first so that s[1] and the later bytes are read only when they
        // exist.
        if (left < length || s[1] < lo || s[1] > hi) return false;
        for (size_t i = 2; i < length; ++i)
            if (s[i] < 0x80 || s[i] > 0xBF) return false;
        if (copy) {
            std::memcpy(out_, p_, length);
            out_ += length;
        }
        p_ += length;
        return true;
    }

    JsonDocument& doc_;
    const char* begin_;
    const char* p_;
    const char* end_;
    char* out_ = nullptr;  // next decoded character, once a string needed decoding
    std::vector<Open> stack_;
    // Already in link form, so Close can copy a whole block into links_ at once.
    std::vector<JsonDocument::Link> pending_;
};

// A document can be parsed again: the old tree is dropped first, so Value handles and views taken
// from it must no longer be used.
bool JsonDocument::Parse(std::string_view text, ParseError& error) {
    chars_.clear();
    values_.clear();
    links_.clear();
    objects_ = 0;
    text_ = {};
    // Offsets into the text and the decoded strings after it share 32 bits.
    if (text.size() >= (uint32_t{1} << 31)) {
        // With the text below 2^31 bytes and the decoded characters no longer than the text, the
        // largest offset stays below 2^32.
        error = {"", "the file is too large"};
        return false;
    }
    // Roughly one value per dozen characters of content text.
    text_ = text;
    // Only a starting capacity: 1200 bytes reserve 101 entries, and denser text makes the arrays
    // grow.
    values_.reserve(text.size() / 12 + 1);
    links_.reserve(text.size() / 12 + 1);
    if (JsonFastParser(*this, text).Run()) return true;
    // The fast attempt may have left part of a tree, and the second pass must start again at value
    // 0. text_ stays set because CharsOffset counts from its size.
    chars_.clear();
    values_.clear();
    links_.clear();
    objects_ = 0;
    return ParseSlow(text, error);
}

// Mostly run to explain a failure, but it can also succeed where the fast parser was stricter, so
// it has to build a complete tree too.
bool JsonDocument::ParseSlow(std::string_view text, ParseError& error) {
    // Decoded strings are never longer than their text, so this never reallocates.
    chars_.reserve(text.size());
    values_.reserve(text.size() / 12 + 1);
    links_.reserve(text.size() / 12 + 1);
    JsonSaxBuilder builder(*this, text);
    bool ok = false;
    try {
        // By default the parser is strict, so text left over after the root value is an error as
        // well.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; anything else is still the file's fault.
        builder.error() = {"", std::string("the text cannot be read: ") + e.what()};
        ok = false;
    }
    if (!ok || builder.failed()) {
        error = builder.error();
        if (error.message.empty()) error.message = "the text is not valid JSON";
        // Leaves ValueCount at 0 after a failed parse.
        values_.clear();
        return false;
    }
    return !values_.empty();
}

// Meant for use after Parse has returned true; index 0 is the first value either parser appends.
JsonDocument::Value JsonDocument::Root() const { return Value(this, 0); }

// Goes by value, not by spelling: 3.0 is whole although it is stored as Float. AsInt64 and
// AsUint64 return 0 for it, so such a number has to be read with AsDouble.
bool JsonDocument::Value::IsWholeNumber() const {
    const Node& n = node();
    if (n.kind == Kind::Integer || n.kind == Kind::Unsigned) return true;
    return n.kind == Kind::Float && std::isfinite(n.number) && std::floor(n.number) == n.number;
}

// Integers beyond 2^53 may be rounded; anything that is not a number gives 0.
double JsonDocument::Value::AsDouble() const {
    const Node& n = node();
    switch (n.kind) {
        case Kind::Integer: return static_cast<double>(n.integer);
        case Kind::Unsigned: return static_cast<double>(n.unsignedInteger);
        case Kind::Float: return n.number;
        default: return 0;
    }
}

// Negative integers and floats give 0, so check the kind first where 0 is a meaningful value.
uint64_t JsonDocument::Value::AsUint64() const {
    const Node& n = node();
    if (n.kind == Kind::Unsigned) return n.unsignedInteger;
    return n.kind == Kind::Integer && n.integer >= 0 ? static_cast<uint64_t>(n.integer) : 0;
}

// True for a member whose value is null, since valid() asks whether the handle has a document and
// not what kind it holds.
bool JsonDocument::Value::Has(std::string_view key) const { return Get(key).valid(); }

// Scans the members in text order, so the cost grows with the size of the object. Parsing rejected
// repeated names, so the first match is the only one.
JsonDocument::Value JsonDocument::Value::Get(std::string_view key) const {
    if (!IsObject()) return {};
    const Node& n = node();
    const Link* links = doc_->links_.data() + n.first;
    for (uint32_t i = 0; i < n.count; ++i)
        if (JsonNameEquals(doc_->KeyOf(links[i]), key))
            return Value(doc_, links[i].value);
    return {};
}

const char* JsonDocument::Value::KindName() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a true/false value";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "a value";
}

// Goes through the key once, so the '~' written for a slash is not escaped again: "a/b~c" becomes
// "a~1b~0c".
void JsonPath::AppendEscaped(std::string& out, std::string_view key) {
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

// Walks from the last segment up to the root, then writes the chain in reverse: a default root
// with Child("units") and Child(2) gives "/units/2". The parents are plain pointers, so each must
// still be alive at this call.
std::string JsonPath::ToPointer() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p; p = p->parent) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath* p = *it;
        // Tested before the index, which for such a root is an id meant for the writer and could
        // look like a position or kPrefix.
        if (p->write) { p->write(p->context, p->index, out); continue; }
        // Already escaped and with its own slashes, so it is added unchanged.
        if (p->index == kPrefix) { out += p->key; continue; }
        // Only a segment without a parent is skipped; a child with an empty name still writes its
        // slash, because "" is a legal member name.
        if (!p->parent && p->key.empty() && p->index < 0) continue;  // the root
        out += '/';
        if (p->index >= 0) out += std::to_string(p->index);
        else AppendEscaped(out, p->key);
    }
    return out;
}

}  // namespace platform
