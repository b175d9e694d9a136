#include "story/JsonDocument.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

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
    JsonSaxBuilder(JsonDocument& doc, std::string_view text) : doc_(doc), text_(text) {}

    bool null() override { return Add(JsonDocument::Node{}); }
    bool boolean(bool v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Bool; n.boolean = v;
        return Add(n);
    }
    bool number_integer(number_integer_t v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Integer; n.integer = v; n.number = static_cast<double>(v);
        return Add(n);
    }
    bool number_unsigned(number_unsigned_t v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Unsigned; n.unsignedInteger = v; n.number = static_cast<double>(v);
        if (v <= static_cast<uint64_t>(INT64_MAX)) { n.kind = JsonDocument::Kind::Integer; n.integer = static_cast<int64_t>(v); }
        return Add(n);
    }
    bool number_float(number_float_t v, const string_t&) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::Float; n.number = v;
        return Add(n);
    }
    bool string(string_t& v) override {
        JsonDocument::Node n; n.kind = JsonDocument::Kind::String;
        n.first = static_cast<uint32_t>(doc_.chars_.size());
        n.count = static_cast<uint32_t>(v.size());
        doc_.chars_.append(v);
        return Add(n);
    }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(true); }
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
            ++f.nextIndex;
        }
        pending_.push_back(p);
    }
    bool Open(bool object) {
        if (static_cast<int>(frames_.size()) >= JsonDocument::kMaxDepth)
            return Fail("values are nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels");
        JsonDocument::Node n;
        n.kind = object ? JsonDocument::Kind::Object : JsonDocument::Kind::Array;
        const auto index = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.push_back(n);
        Attach(index);
        Frame f;
        f.value = index;
        f.pendingBase = pending_.size();
        f.object = object;
        frames_.push_back(std::move(f));
        return true;
    }
    bool Close() {
        Frame& f = frames_.back();
        const size_t count = pending_.size() - f.pendingBase;
        if (f.object && count > 1 && !CheckDistinctKeys(f)) return false;
        JsonDocument::Node& n = doc_.values_[f.value];
        n.first = static_cast<uint32_t>(doc_.links_.size());
        n.count = static_cast<uint32_t>(count);
        for (size_t i = f.pendingBase; i < pending_.size(); ++i)
            doc_.links_.push_back({pending_[i].keyOffset, pending_[i].keyLength, pending_[i].value});
        pending_.resize(f.pendingBase);
        frames_.pop_back();
        return true;
    }
    std::string_view KeyOf(const Pending& p) const { return std::string_view(doc_.chars_).substr(p.keyOffset, p.keyLength); }
    bool CheckDistinctKeys(Frame& f) {
        const size_t count = pending_.size() - f.pendingBase;
        if (count <= 16) {
            // Small objects (nearly all of them): compare pairwise, without allocating.
            for (size_t i = f.pendingBase; i < pending_.size(); ++i)
                for (size_t j = i + 1; j < pending_.size(); ++j)
                    if (KeyOf(pending_[i]) == KeyOf(pending_[j])) return Duplicate(f, KeyOf(pending_[j]));
            return true;
        }
        std::vector<std::string_view> keys;
        keys.reserve(pending_.size() - f.pendingBase);
        for (size_t i = f.pendingBase; i < pending_.size(); ++i) keys.push_back(KeyOf(pending_[i]));
        std::sort(keys.begin(), keys.end());
        auto dup = std::adjacent_find(keys.begin(), keys.end());
        if (dup == keys.end()) return true;
        return Duplicate(f, *dup);
    }
    bool Duplicate(Frame& f, std::string_view key) {
        // Point at the repeated member: it is the last key of the frame for the message.
        for (size_t i = f.pendingBase; i < pending_.size(); ++i)
            if (KeyOf(pending_[i]) == key) { f.keyOffset = pending_[i].keyOffset; f.keyLength = pending_[i].keyLength; }
        return Fail("the name \"" + std::string(key) + "\" appears twice in this object");
    }
    bool Fail(std::string message) {
        error_.message = std::move(message);
        error_.pointer = PointerHere();
        failed_ = true;
        return false;
    }
    std::string PointerHere() const {
        std::string out;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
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
    std::vector<Pending> pending_;
    JsonDocument::ParseError error_;
    bool failed_ = false;
};

bool JsonDocument::Parse(std::string_view text, ParseError& error) {
    chars_.clear();
    values_.clear();
    links_.clear();
    chars_.reserve(text.size());
    values_.reserve(text.size() / 12 + 1);
    links_.reserve(text.size() / 12 + 1);
    if (text.size() >= UINT32_MAX) {
        error = {"", "the file is too large"};
        return false;
    }
    JsonSaxBuilder builder(*this, text);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; anything else is still the file's fault.
        builder.error() = {"", std::string("the text cannot be read: ") + e.what()};
        ok = false;
    }
    if (!ok || builder.failed()) {
        error = builder.error();
        if (error.message.empty()) error.message = "the text is not valid JSON";
        values_.clear();
        return false;
    }
    return !values_.empty();
}

JsonDocument::Value JsonDocument::Root() const { return Value(this, 0); }

std::string_view JsonDocument::Value::AsString() const {
    const Node& n = node();
    return std::string_view(doc_->chars_).substr(n.first, n.count);
}

bool JsonDocument::Value::IsWholeNumber() const {
    const Node& n = node();
    if (n.kind == Kind::Integer || n.kind == Kind::Unsigned) return true;
    return n.kind == Kind::Float && std::isfinite(n.number) && std::floor(n.number) == n.number;
}

double JsonDocument::Value::AsDouble() const { return node().number; }

JsonDocument::Value JsonDocument::Value::Item(uint32_t i) const {
    return Value(doc_, doc_->links_[node().first + i].value);
}

std::string_view JsonDocument::Value::KeyAt(uint32_t i) const {
    const Link& l = doc_->links_[node().first + i];
    return std::string_view(doc_->chars_).substr(l.keyOffset, l.keyLength);
}

bool JsonDocument::Value::Has(std::string_view key) const { return Get(key).valid(); }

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

void JsonPath::AppendEscaped(std::string& out, std::string_view key) {
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

std::string JsonPath::ToPointer() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p; p = p->parent) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath* p = *it;
        if (p->index == kPrefix) { out += p->key; continue; }
        if (!p->parent && p->key.empty() && p->index < 0) continue;  // the root
        out += '/';
        if (p->index >= 0) out += std::to_string(p->index);
        else AppendEscaped(out, p->key);
    }
    return out;
}
