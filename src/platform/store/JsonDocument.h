#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A compact, read-only JSON tree for content files: one array of values, one of links and one
// character buffer, so a chapter of thousands of units parses without an allocation per value.
// Strings without escapes are read in place: the parsed text must outlive the document.
// Parsing rejects duplicate member names and nesting deeper than kMaxDepth, and reports where
// it stopped as a JSON pointer.
class JsonDocument {
public:
    static constexpr int kMaxDepth = 200;

    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

private:
    // 16 bytes: a chapter's tree stays small enough to walk from cache.
    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        uint32_t count = 0;  // String: length; Array/Object: number of links
        union {
            int64_t integer = 0;
            uint64_t unsignedInteger;
            double number;   // Float only
            uint32_t first;  // String: text offset (see Text); Array/Object: first link
        };
    };
    struct Link {
        uint32_t keyOffset = 0, keyLength = 0;  // objects only
        uint32_t value = 0;
    };
    static const Node kNullNode;

public:
    struct ParseError {
        std::string pointer;  // where the parser was, "" for the root
        std::string message;  // plain sentence, with line and column when the text is malformed
    };

    class Value;
    struct Member;

    // False with `error` filled when the text is not one well-formed JSON value.
    bool Parse(std::string_view text, ParseError& error);
    Value Root() const;
    // Values in the tree; Value::id() is below it.
    uint32_t ValueCount() const { return static_cast<uint32_t>(values_.size()); }
    // Objects in the tree, to size what is built from them.
    uint32_t ObjectCount() const { return objects_; }

    class Value {
    public:
        Value() = default;
        Kind kind() const { return doc_ ? node().kind : Kind::Null; }
        bool IsNull() const { return kind() == Kind::Null; }
        bool IsBool() const { return kind() == Kind::Bool; }
        bool IsString() const { return kind() == Kind::String; }
        bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Unsigned || kind() == Kind::Float; }
        bool IsArray() const { return kind() == Kind::Array; }
        bool IsObject() const { return kind() == Kind::Object; }

        bool AsBool() const { return node().boolean; }
        inline std::string_view AsString() const;
        // Integers: exact; floats: as stored.
        bool IsWholeNumber() const;
        double AsDouble() const;
        int64_t AsInt64() const { return kind() == Kind::Integer ? node().integer : 0; }
        uint64_t AsUint64() const;

        // Arrays and objects.
        uint32_t size() const { return IsArray() || IsObject() ? node().count : 0; }
        inline Value Item(uint32_t i) const;
        inline std::string_view KeyAt(uint32_t i) const;
        Value ValueAt(uint32_t i) const { return Item(i); }
        // Object member by name; a Null-kind invalid value when absent (check with Has).
        bool Has(std::string_view key) const;
        Value Get(std::string_view key) const;

        // Human word for the kind, for messages: "a string", "an array"...
        const char* KindName() const;
        bool valid() const { return doc_ != nullptr; }
        // Identifies the value within its document.
        uint32_t id() const { return index_; }

    private:
        friend class JsonDocument;
        Value(const JsonDocument* doc, uint32_t index) : doc_(doc), index_(index) {}
        // An absent value reads as null rather than touching memory it does not have.
        const Node& node() const { return doc_ ? doc_->values_[index_] : kNullNode; }
        const JsonDocument* doc_ = nullptr;
        uint32_t index_ = 0;
    };

private:
    friend class Value;
    friend class JsonSaxBuilder;
    friend class JsonFastParser;

    bool ParseSlow(std::string_view text, ParseError& error);
    // The name repeated in the object whose links are [first, first + count), or none.
    bool FindDuplicateKey(uint32_t first, uint32_t count, std::string_view& key) const;
    std::string_view KeyOf(const Link& link) const { return Text(link.keyOffset, link.keyLength); }
    // Offsets below the text's size are in the text; the rest are in chars_, after it.
    std::string_view Text(uint32_t offset, uint32_t length) const {
        return offset < text_.size() ? std::string_view(text_.data() + offset, length)
                                     : std::string_view(chars_.data() + (offset - text_.size()), length);
    }
    uint32_t CharsOffset() const { return static_cast<uint32_t>(text_.size() + chars_.size()); }

    std::string_view text_;
    std::string chars_;  // strings that needed decoding
    std::vector<Node> values_;
    std::vector<Link> links_;
    uint32_t objects_ = 0;
};

// Equality of member names, which are short: compared in place rather than through a call.
inline bool JsonNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Read for every member of every asset: kept inline.
std::string_view JsonDocument::Value::AsString() const {
    if (!IsString()) return {};
    const Node& n = node();
    return doc_->Text(n.first, n.count);
}

JsonDocument::Value JsonDocument::Value::Item(uint32_t i) const {
    if (!IsArray() && !IsObject()) return {};
    const Node& n = node();
    if (i >= n.count) return {};
    return Value(doc_, doc_->links_[n.first + i].value);
}

std::string_view JsonDocument::Value::KeyAt(uint32_t i) const {
    if (!IsObject()) return {};
    const Node& n = node();
    if (i >= n.count) return {};
    const Link& l = doc_->links_[n.first + i];
    return doc_->Text(l.keyOffset, l.keyLength);
}

// Builds a JSON pointer ("/StoryPart/Intro/_units/2") only when a message needs one: the path
// is a chain of segments on the stack.
struct JsonPath {
    // Writes an escaped pointer for `id` of `context` (an asset's place in its file).
    using Writer = void (*)(const void* context, int64_t id, std::string& out);

    const JsonPath* parent = nullptr;
    std::string_view key;
    int64_t index = -1;  // array position, -1 for a member name, kPrefix for a ready pointer
    Writer write = nullptr;  // set for a root whose pointer is written only when asked for
    const void* context = nullptr;
    static constexpr int64_t kPrefix = -2;

    // A root segment holding an already escaped pointer.
    static JsonPath Prefix(std::string_view pointer) { return JsonPath{nullptr, pointer, kPrefix}; }
    // A root segment whose pointer `write` produces, so nothing is built unless a message needs it.
    static JsonPath Deferred(Writer write, const void* context, int64_t id) { return JsonPath{nullptr, {}, id, write, context}; }

    JsonPath Child(std::string_view name) const { return JsonPath{this, name, -1}; }
    JsonPath Child(int64_t position) const { return JsonPath{this, {}, position}; }
    std::string ToPointer() const;
    static void AppendEscaped(std::string& out, std::string_view key);
};

}  // namespace platform
