// The direct parser must read every text exactly as the streaming parser does, and leave every
// text it refuses to it; these compare the tree with one built by the JSON library.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "platform/store/JsonDocument.h"

namespace {

using platform::JsonDocument;

using nlohmann::json;

// Rebuilds a parsed value as a library tree, recursing through arrays and objects, so that the two
// parsers can be compared with a plain ==. Integers are read by the accessor of their own kind:
// 9223372036854775808 does not fit an int64, and going through a double could lose digits.
json ToJson(JsonDocument::Value v) {
    using K = JsonDocument::Kind;
    switch (v.kind()) {
        case K::Null: return nullptr;
        case K::Bool: return v.AsBool();
        case K::Integer: return v.AsInt64();
        case K::Unsigned: return v.AsUint64();
        case K::Float: return v.AsDouble();
        case K::String: return std::string(v.AsString());
        case K::Array: {
            json a = json::array();
            for (uint32_t i = 0; i < v.size(); ++i) a.push_back(ToJson(v.Item(i)));
            return a;
        }
        case K::Object: {
            json o = json::object();
            // Assigning by name would let a later member replace an earlier one, but an accepted
            // document has no repeated names. Member order does not matter to the comparison, as
            // the library's object is sorted by name.
            for (uint32_t i = 0; i < v.size(); ++i) o[std::string(v.KeyAt(i))] = ToJson(v.Item(i));
            return o;
        }
    }
    // Each kind listed above returns by itself; this keeps the function returning a value for
    // anything else.
    return nullptr;
}

// What the document refuses on top of the JSON grammar: repeated names and deep nesting.
bool RepeatsOrNestsTooDeep(const std::string& text) {
    // The library's tree keeps one value per name, so repeats can be seen only in the stream of
    // parse events.
    struct Watch : nlohmann::json_sax<json> {
        // One set for each container still open, innermost last. Arrays push a set too, which
        // stays empty, so that the size is the nesting depth and every end event has something to
        // pop.
        std::vector<std::set<std::string>> names;
        bool refused = false;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return Open(); }
        bool key(string_t& k) override {
            // Names are compared within the innermost object alone: {"a":{"a":1}} has no repeat,
            // {"a":1,"a":2} has one.
            if (!names.back().insert(k).second) refused = true;
            return true;
        }
        bool end_object() override { names.pop_back(); return true; }
        bool start_array(std::size_t) override { return Open(); }
        bool end_array() override { names.pop_back(); return true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
        bool Open() {
            names.emplace_back();
            if (static_cast<int>(names.size()) > JsonDocument::kMaxDepth) refused = true;
            return true;
        }
    } watch;
    json::sax_parse(text, &watch);
    return watch.refused;
}

// Accepted and refused texts together, which also serve as the seeds of the damage test. They
// cover the borders of the 64-bit integers, escapes, surrogates, malformed UTF-8 and broken
// grammar. A literal is split where digits follow a hex escape, because the escape would otherwise
// swallow them.
const std::vector<std::string> kTexts = {
    R"({"a":[1,2.5,-3,true,false,null,"x\u00e9\ud83d\ude00\n\"\\\/"],"b":{"c":{}},"d":[],"e":1e5,"f":-0})",
    R"([18446744073709551615, 9223372036854775808, 9223372036854775807, -9223372036854775808, -9223372036854775809])",
    R"([123456789012345678901234567890, 1e-400, 1e400, 0.000001, 1E-3, 2e+2])",
    "  [ \"caf\xC3\xA9\", \"\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\" ] ",
    "\xEF\xBB\xBF{\"k\": \"v\"}",
    R"(["abcdefghijklmnopqrstuvwxyz0123456789", "abcdefg\nhijklmnop\u00e9qrstu", "ABCDEFGHIJKLMNOP\"QRSTUVWXYZ"])",
    "[\"0123456\xC3\xA9" "789abcdefghij\", \"tab\there\"]",
    R"({"long member name here": "a value that is quite long indeed", "another long name": ["x", "yyyyyyyyyyyyyyyyy"]})",
    R"({"a": 1, "a": 2})",
    "\"solo\"", "42", "[1,]", "{\"a\":1,}", "01", "-", "1.", ".5", "tru", "[1 2]", "{\"a\" 1}", "\"\\x\"",
    "\"\\ud800\"", "\"\\udc00\\ud800\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE0\x9F\xBF\"",
    "", " ", "{\"a\":1}x", "[1]]", "\"\\u00\"", std::string(201, '[') + std::string(201, ']'),
};

void ExpectSameAsLibrary(const std::string& text) {
    JsonDocument doc;
    JsonDocument::ParseError error;
    const bool ours = doc.Parse(text, error);
    // The grammar is checked first, so the watcher sees only texts that are valid JSON.
    const bool theirs = json::accept(text) && !RepeatsOrNestsTooDeep(text);
    ASSERT_EQ(ours, theirs) << text << "\n" << error.message;
    // Both sides accepted the text by now, so json::parse does not throw here.
    if (ours) EXPECT_EQ(ToJson(doc.Root()), json::parse(text)) << text;
    else EXPECT_FALSE(error.message.empty()) << text;
}

}  // namespace

TEST(JsonDocumentTest, ReadsAndRefusesTextsAsTheJsonLibraryDoes) {
    for (const std::string& text : kTexts) ExpectSameAsLibrary(text);
}

TEST(JsonDocumentTest, DamagedTextsAreReadOrRefusedAsTheJsonLibraryDoes) {
    // Escapes, multi-byte characters and control characters land at every place of long strings.
    const std::string alphabet = "{}[]\",:0123456789.-+eEtrufalsn \\u\xC3\xA9\xED\xA0\x80\xF0\x9F\n\t";
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text = kTexts[static_cast<size_t>(round) % kTexts.size()];
        for (int m = 0, changes = 1 + static_cast<int>(random() % 3); m < changes; ++m) {
            // The position may equal the length, which lets an insertion append: for "42" it is 0,
            // 1 or 2. Erasing and replacing skip that last position, and an empty text can only
            // grow.
            const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            // A single byte is picked, not a character, so multi-byte sequences get split or left
            // without their lead byte.
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                case 1: if (at < text.size()) text.erase(text.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default: if (at < text.size()) text[at] = c; break;
            }
        }
        ExpectSameAsLibrary(text);
        // A failed ASSERT in the helper returns from the helper alone; without this check the loop
        // would go on after the first disagreement.
        if (HasFatalFailure()) return;
    }
}

TEST(JsonDocumentTest, AbsentValuesReadAsNothing) {
    JsonDocument doc;
    JsonDocument::ParseError error;
    ASSERT_TRUE(doc.Parse(R"({"s": "text", "a": [1]})", error));
    // An absent member is a Value that can still be asked for anything, so lookups can be chained
    // without testing each step.
    const JsonDocument::Value missing = doc.Root().Get("nope");
    EXPECT_FALSE(missing.valid());
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_FALSE(missing.AsBool());
    EXPECT_EQ(missing.AsString(), "");
    EXPECT_FALSE(missing.Item(0).valid());
    // A string has no items, however long it is.
    EXPECT_EQ(doc.Root().Get("s").size(), 0u);
    EXPECT_FALSE(doc.Root().Get("s").Item(2).valid());
    // The array has one item, so index 1 is the first one past its end.
    EXPECT_FALSE(doc.Root().Get("a").Item(1).valid());
}
