/*
 * Turns JSON text into three flat arrays: decoded characters, values, and links that tie each
 * container to its children. Parse tries the simdjson route when it is compiled in, and hands text
 * which that parser rejects to the streaming nlohmann route; both refuse repeated names and
 * excessive nesting. The root is value 0, and Value objects walk from there by index. Failures
 * return false with a message and, where the place is known, a JSON Pointer to it. After a failure
 * the value array is empty, so Root is only for use after a successful Parse.
 */
#include "story/JsonDocument.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#if VELMORA_SIMDJSON
#include <simdjson.h>
#endif

namespace {

std::string DepthMessage() { return "values are nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels"; }
std::string DuplicateMessage(std::string_view key) { return "the name \"" + std::string(key) + "\" appears twice in this object"; }

// One container that is still open in the streaming parse; the stack of frames is the path from
// the root to the current position.
struct Frame {
    uint32_t value = 0;       // index of the container in values_
    size_t pendingBase = 0;   // where its children start in the pending stack
    bool object = false;
    int64_t nextIndex = 0;    // arrays: position of the next item
    uint32_t keyOffset = 0;   // objects: name of the member being read, in the document's chars
    uint32_t keyLength = 0;
};

}  // namespace

// Receives the parser's events and appends them to the document's flat arrays. Children are
// collected on a pending stack and copied into one contiguous block when their container ends.
class JsonSaxBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Both the document and the text are only referred to, so they must outlive the builder.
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
        // Whole numbers that fit a signed 64-bit integer are stored as Integer, so 5 has the same
        // kind whichever event reports it. Only larger ones, from 9223372036854775808 up, stay
        // Unsigned.
        if (v <= static_cast<uint64_t>(INT64_MAX)) { n.kind = JsonDocument::Kind::Integer; n.integer = static_cast<int64_t>(v); }
        return Add(n);
    }
    bool number_float(number_float_t v, const string_t&) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Float; n.number = v;
        return Add(n);
    }
    bool string(string_t& v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::String;
        // Strings are kept as offset and length, not as pointers, so they stay correct even if the
        // character buffer moves.
        n.first = static_cast<uint32_t>(doc_.chars_.size());
        n.count = static_cast<uint32_t>(v.size());
        doc_.chars_.append(v);
        return Add(n);
    }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(true); }
    // The name arrives before its value, so it waits in the frame until Attach copies it into the
    // link for that value.
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        f.keyOffset = static_cast<uint32_t>(doc_.chars_.size());
        f.keyLength = static_cast<uint32_t>(k.size());
        doc_.chars_.append(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        error_.message = "the text is not valid JSON: " + Reason(ex.what(), position);
        error_.pointer = PointerHere();
        failed_ = true;
        return false;
    }

    bool failed() const { return failed_; }
    JsonDocument::ParseError& error() { return error_; }

private:
    struct Pending {
        uint32_t keyOffset = 0, keyLength = 0;
        uint32_t value = 0;
    };

    bool Add(const JsonDocument::Node& n) {
        // The index is taken before the push, so it is the position the new value will occupy.
        const auto index = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.push_back(n);
        Attach(index);
        return true;
    }
    void Attach(uint32_t index) {
        // Nothing links to the root; it is found by being the first value stored.
        if (frames_.empty()) return;  // the root
        Frame& f = frames_.back();
        Pending p;
        p.value = index;
        if (f.object) {
            p.keyOffset = f.keyOffset;
            p.keyLength = f.keyLength;
        } else {
            ++f.nextIndex;
        }
        pending_.push_back(p);
    }
    bool Open(bool object) {
        // The frames already open are counted, so exactly kMaxDepth containers may be nested and
        // the next one is refused before anything is stored for it.
        if (static_cast<int>(frames_.size()) >= JsonDocument::kMaxDepth)
            return Fail(DepthMessage());
        JsonDocument::Node n;
        n.kind = object ? JsonDocument::Kind::Object : JsonDocument::Kind::Array;
        const auto index = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.push_back(n);
        // The container must be attached before its own frame is pushed; afterwards Attach would
        // link it as its own child.
        Attach(index);
        Frame f;
        f.value = index;
        f.pendingBase = pending_.size();
        f.object = object;
        frames_.push_back(std::move(f));
        return true;
    }
    // Moves the container's children from the end of the pending stack into one block of links.
    // For [1,[2,3]] the values are 0 outer, 1 the number 1, 2 inner, 3 and 4 the inner items. The
    // inner array closes first and writes links 3,4; the stack shrinks to 1,2, which the outer
    // array then writes after them, so its block starts at link 2.
    bool Close() {
        Frame& f = frames_.back();
        const size_t count = pending_.size() - f.pendingBase;
        const auto first = static_cast<uint32_t>(doc_.links_.size());
        for (size_t i = f.pendingBase; i < pending_.size(); ++i)
            doc_.links_.push_back({pending_[i].keyOffset, pending_[i].keyLength, pending_[i].value});
        std::string_view dup;
        // The check reads the links, so it can run only after they are copied. The name found is a
        // view into the document's characters, which lets its offset be recovered by subtracting
        // pointers.
        if (f.object && count > 1 && doc_.FindDuplicateKey(first, static_cast<uint32_t>(count), dup)) {
            // Point at the repeated member.
            f.keyOffset = static_cast<uint32_t>(dup.data() - doc_.chars_.data());
            f.keyLength = static_cast<uint32_t>(dup.size());
            return Fail(DuplicateMessage(dup));
        }
        JsonDocument::Node& n = doc_.values_[f.value];
        n.first = first;
        n.count = static_cast<uint32_t>(count);
        // The frame is still read here, so it can be popped only afterwards.
        pending_.resize(f.pendingBase);
        frames_.pop_back();
        return true;
    }
    // Records the place while the frames still describe it; the false result, passed on by each
    // event, stops the parser.
    bool Fail(std::string message) {
        error_.message = std::move(message);
        error_.pointer = PointerHere();
        failed_ = true;
        return false;
    }
    // Builds the pointer from the open frames. An array counts a child container as soon as it
    // opens, so outer arrays use nextIndex - 1 while the innermost uses nextIndex for the item
    // being read. An error at the second inner item of [5,[7,x gives /1/1.
    std::string PointerHere() const {
        std::string out;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            // No member name has been read in the innermost object yet, so the pointer ends at the
            // object itself.
            if (i + 1 == frames_.size() && f.object && f.keyLength == 0 && f.keyOffset == 0) break;
            out += '/';
            if (f.object) JsonPath::AppendEscaped(out, std::string_view(doc_.chars_).substr(f.keyOffset, f.keyLength));
            else out += std::to_string(i + 1 == frames_.size() ? f.nextIndex : std::max<int64_t>(0, f.nextIndex - 1));
        }
        return out;
    }
    // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." ->
    // "line 2, column 5: syntax error ...".
    std::string Reason(const std::string& what, size_t position) const {
        auto at = what.find(" at line ");
        // Skipping four characters drops " at " and keeps the text from "line" on.
        if (at != std::string::npos) return what.substr(at + 4);
        // No line in the message: count it ourselves.
        size_t line = 1, column = 1;
        for (size_t i = 0; i < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') { ++line; column = 1; } else { ++column; }
        }
        auto colon = what.find("] ");
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
               (colon == std::string::npos ? what : what.substr(colon + 2));
    }

    JsonDocument& doc_;
    std::string_view text_;
    std::vector<Frame> frames_;
    // Shared by all open containers: each one owns the part from its pendingBase up to where the
    // next inner container's part begins.
    std::vector<Pending> pending_;
    JsonDocument::ParseError error_;
    bool failed_ = false;
};

// Expects the links of the whole object to be filled in already. The name is written only when the
// result is true, and it is a view into chars_.
bool JsonDocument::FindDuplicateKey(uint32_t first, uint32_t count, std::string_view& key) const {
    const Link* links = links_.data() + first;
    if (count <= 16) {
        // Small objects (nearly all of them): compare pairwise, without allocating.
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t j = i + 1; j < count; ++j)
                if (links[i].keyLength == links[j].keyLength && KeyOf(links[i]) == KeyOf(links[j])) {
                    key = KeyOf(links[j]);
                    return true;
                }
        return false;
    }
    std::vector<std::string_view> keys;
    keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) keys.push_back(KeyOf(links[i]));
    // Sorting brings equal names together, which avoids the pairwise cost on large objects. With
    // several repeated names this reports the first in sorted order, while the pairwise branch
    // reports the one whose first occurrence comes earliest.
    std::sort(keys.begin(), keys.end());
    auto dup = std::adjacent_find(keys.begin(), keys.end());
    if (dup == keys.end()) return false;
    key = *dup;
    return true;
}

#if VELMORA_SIMDJSON
// Copies a document the fast parser accepted into the flat arrays, checking what that parser
// does not: repeated member names and our nesting limit. Errors come out in the order the
// streaming parser would meet them (a container's depth when it opens, its names when it ends).
class JsonTreeCopier {
public:
    explicit JsonTreeCopier(JsonDocument& doc) : doc_(doc) {}

    // Fills the slot at index, which the caller has already created. The recursion grows both
    // values_ and links_, so slots are addressed by index throughout; a reference held across a
    // nested call could dangle.
    bool Copy(simdjson::dom::element e, uint32_t index, int depth, const JsonPath& path) {
        using simdjson::dom::element_type;
        JsonDocument::Node n;
        switch (e.type()) {
            // The default node already means null.
            case element_type::NULL_VALUE: break;
            case element_type::BOOL:
                n.kind = JsonDocument::Kind::Bool;
                // The unchecked getters are valid here because the switch has just established the
                // type.
                n.boolean = e.get_bool().value_unsafe();
                break;
            case element_type::INT64:
                n.kind = JsonDocument::Kind::Integer;
                n.integer = e.get_int64().value_unsafe();
                break;
            case element_type::UINT64:
                n.kind = JsonDocument::Kind::Unsigned;
                n.unsignedInteger = e.get_uint64().value_unsafe();
                if (n.unsignedInteger <= static_cast<uint64_t>(INT64_MAX)) n.kind = JsonDocument::Kind::Integer;
                break;
            case element_type::DOUBLE:
                n.kind = JsonDocument::Kind::Float;
                n.number = e.get_double().value_unsafe();
                break;
            case element_type::STRING: {
                const std::string_view v = e.get_string().value_unsafe();
                n.kind = JsonDocument::Kind::String;
                n.first = Append(v);
                n.count = static_cast<uint32_t>(v.size());
                break;
            }
            case element_type::ARRAY: {
                // The root has depth 0, so this allows the same number of nested containers as the
                // streaming route.
                if (depth >= JsonDocument::kMaxDepth) return Fail(path, DepthMessage());
                const simdjson::dom::array a = e.get_array().value_unsafe();
                const uint32_t first = Reserve(n, JsonDocument::Kind::Array, a.size(), index);
                uint32_t i = 0;
                for (simdjson::dom::element item : a) {
                    const auto child = NewValue();
                    // The parent's links are set aside before its children are copied, so blocks
                    // run from the outside in: [1,[2,3]] gives the outer array links 0 and 1 and
                    // the inner array links 2 and 3. The order differs from the streaming route,
                    // but each block is still contiguous.
                    doc_.links_[first + i] = {0, 0, child};
                    if (!Copy(item, child, depth + 1, path.Child(int64_t{i}))) return false;
                    ++i;
                }
                return true;
            }
            case element_type::OBJECT: {
                if (depth >= JsonDocument::kMaxDepth) return Fail(path, DepthMessage());
                const simdjson::dom::object o = e.get_object().value_unsafe();
                const uint32_t count = static_cast<uint32_t>(o.size());
                const uint32_t first = Reserve(n, JsonDocument::Kind::Object, count, index);
                uint32_t i = 0;
                for (simdjson::dom::key_value_pair member : o) {
                    const auto child = NewValue();
                    doc_.links_[first + i] = {Append(member.key), static_cast<uint32_t>(member.key.size()), child};
                    if (!Copy(member.value, child, depth + 1, path.Child(member.key))) return false;
                    ++i;
                }
                std::string_view dup;
                // This waits until the loop has filled every link, so an error inside a member is
                // reported before a repeated name in the object around it.
                if (count > 1 && doc_.FindDuplicateKey(first, count, dup)) return Fail(path.Child(dup), DuplicateMessage(dup));
                return true;
            }
        }
        // Only plain values get here; containers returned above, after Reserve had written their
        // node.
        doc_.values_[index] = n;
        return true;
    }

    JsonDocument::ParseError error;

private:
    uint32_t Append(std::string_view s) {
        const auto offset = static_cast<uint32_t>(doc_.chars_.size());
        doc_.chars_.append(s);
        return offset;
    }
    uint32_t NewValue() {
        const auto index = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.emplace_back();
        return index;
    }
    // Writes the container's node and sets aside its links, which stay contiguous.
    uint32_t Reserve(JsonDocument::Node& n, JsonDocument::Kind kind, size_t count, uint32_t index) {
        n.kind = kind;
        n.first = static_cast<uint32_t>(doc_.links_.size());
        n.count = static_cast<uint32_t>(count);
        // The node is stored before the children are visited, since the container branches return
        // without writing it again.
        doc_.values_[index] = n;
        doc_.links_.resize(doc_.links_.size() + count);
        return n.first;
    }
    bool Fail(const JsonPath& path, std::string message) {
        error = {path.ToPointer(), std::move(message)};
        return false;
    }

    JsonDocument& doc_;
};
#endif

bool JsonDocument::Parse(std::string_view text, ParseError& error) {
    chars_.clear();
    values_.clear();
    links_.clear();
    // Offsets and lengths are stored in 32 bits, so longer texts could not be addressed.
    if (text.size() >= UINT32_MAX) {
        error = {"", "the file is too large"};
        return false;
    }
    // Decoded strings are never longer than their text, so these never reallocate.
    chars_.reserve(text.size());
#if VELMORA_SIMDJSON
    // One value per 12 bytes is only a starting estimate, 101 slots for 1200 bytes; the arrays
    // still grow when a document is denser.
    values_.reserve(text.size() / 12 + 1);
    links_.reserve(text.size() / 12 + 1);
    // The elements refer to memory owned by this local parser, so all strings have to be copied
    // into chars_ before the function returns.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
        JsonTreeCopier copier(*this);
        // Copy fills an existing slot, so the root's must be created first; Root relies on it
        // being number 0.
        values_.emplace_back();
        if (copier.Copy(root, 0, 0, JsonPath{})) return true;
        // The text itself was valid, so a repeated name or excessive depth is final and the
        // streaming parser is not tried.
        error = std::move(copier.error);
        values_.clear();
        return false;
    }
    // Rejected (or beyond what it takes, such as very deep nesting): the streaming parser
    // decides, and says where the text went wrong.
    chars_.clear();
    values_.clear();
    links_.clear();
#endif
    return ParseSlow(text, error);
}

// Expects the three arrays to be empty, as Parse leaves them, because the root must become value
// 0.
bool JsonDocument::ParseSlow(std::string_view text, ParseError& error) {
    values_.reserve(text.size() / 12 + 1);
    links_.reserve(text.size() / 12 + 1);
    JsonSaxBuilder builder(*this, text);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; anything else is still the file's fault.
        builder.error() = {"", std::string("the text cannot be read: ") + e.what()};
        ok = false;
    }
    // A false result also covers an event handler that stopped the parse, in which case the
    // builder already holds the message and the place.
    if (!ok || builder.failed()) {
        error = builder.error();
        if (error.message.empty()) error.message = "the text is not valid JSON";
        values_.clear();
        return false;
    }
    return !values_.empty();
}

JsonDocument::Value JsonDocument::Root() const { return Value(this, 0); }

// In a string node first and count describe characters, in a container they describe links. The
// kind is not checked here, so callers must know it is a string. The view lasts only as long as
// the document's current contents.
std::string_view JsonDocument::Value::AsString() const {
    const Node& n = node();
    return std::string_view(doc_->chars_).substr(n.first, n.count);
}

bool JsonDocument::Value::IsWholeNumber() const {
    const Node& n = node();
    if (n.kind == Kind::Integer || n.kind == Kind::Unsigned) return true;
    // Accepts 3.0 and 1e3 but not 2.5. The finite test is needed because infinity equals its own
    // floor.
    return n.kind == Kind::Float && std::isfinite(n.number) && std::floor(n.number) == n.number;
}

// Integers beyond 2^53 may lose precision: 9007199254740993 becomes 9007199254740992. Anything
// that is not a number gives 0.
double JsonDocument::Value::AsDouble() const {
    const Node& n = node();
    switch (n.kind) {
        case Kind::Integer: return static_cast<double>(n.integer);
        case Kind::Unsigned: return static_cast<double>(n.unsignedInteger);
        case Kind::Float: return n.number;
        default: return 0;
    }
}

uint64_t JsonDocument::Value::AsUint64() const {
    const Node& n = node();
    if (n.kind == Kind::Unsigned) return n.unsignedInteger;
    // Negative integers give 0, and so do floats, even whole ones such as 3.0.
    return n.kind == Kind::Integer && n.integer >= 0 ? static_cast<uint64_t>(n.integer) : 0;
}

// The position is not checked against the size, so it must be below size(), and the value must be
// an array or object.
JsonDocument::Value JsonDocument::Value::Item(uint32_t i) const {
    return Value(doc_, doc_->links_[node().first + i].value);
}

// For an array item the stored name has length zero, so the result is empty.
std::string_view JsonDocument::Value::KeyAt(uint32_t i) const {
    const Link& l = doc_->links_[node().first + i];
    return std::string_view(doc_->chars_).substr(l.keyOffset, l.keyLength);
}

bool JsonDocument::Value::Has(std::string_view key) const { return Get(key).valid(); }

// Searches member by member, so the cost grows with the size of the object. A missing name and a
// value that is not an object both give an empty Value, while a member holding null is still
// found.
JsonDocument::Value JsonDocument::Value::Get(std::string_view key) const {
    if (!IsObject()) return {};
    for (uint32_t i = 0; i < size(); ++i)
        if (KeyAt(i) == key) return Item(i);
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

// JSON Pointer reserves both characters, so a/b~c becomes a~1b~0c. Each input character is handled
// once, so the tilde of a fresh ~1 is not escaped again.
void JsonPath::AppendEscaped(std::string& out, std::string_view key) {
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

std::string JsonPath::ToPointer() const {
    std::vector<const JsonPath*> chain;
    // Each path step knows only its parent, so the steps are gathered from the leaf up and then
    // written in reverse: root, "a", item 2 gives /a/2.
    for (const JsonPath* p = this; p; p = p->parent) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath* p = *it;
        // The key of a prefix step is already pointer text, so it is added without a slash or
        // escaping.
        if (p->index == kPrefix) { out += p->key; continue; }
        // The root adds nothing, so its pointer is the empty string. A member with an empty name
        // does have a parent and still adds its slash.
        if (!p->parent && p->key.empty() && p->index < 0) continue;  // the root
        out += '/';
        if (p->index >= 0) out += std::to_string(p->index);
        else AppendEscaped(out, p->key);
    }
    return out;
}
