/*
 * Finds the first member name repeated within one JSON object by listening to the parser's events,
 * without building a document. FindDuplicateMember feeds the text to DuplicateFinder, which keeps
 * a stack of frames, one per container still open, with what is needed to spot a repeat and spell
 * out its JSON pointer. A repeat ends the parse, and the result is read from the finder
 * afterwards.
 */
#include "platform/store/JsonDuplicates.h"

#include <set>
#include <vector>

#include "platform/store/Json.h"

namespace platform {

namespace {

class DuplicateFinder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(number_integer_t) { return Value(); }
    bool number_unsigned(number_unsigned_t) { return Value(); }
    bool number_float(number_float_t, const string_t&) { return Value(); }
    bool string(string_t&) { return Value(); }
    bool binary(binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        frames_.push_back(Frame{false, 0, {}, {}});
        return true;
    }
    bool key(string_t& name) {
        Frame& f = frames_.back();
        // The set belongs to one object, so the same name in a nested or sibling object is no
        // repeat. Returning false stops the parser at the first hit.
        if (!f.names.insert(name).second) {
            found = JsonDuplicate{Pointer() + "/" + Escaped(name), name};
            return false;
        }
        f.key = name;
        return true;
    }
    bool end_object() { return EndContainer(); }
    bool start_array(std::size_t) {
        frames_.push_back(Frame{true, 0, {}, {}});
        return true;
    }
    bool end_array() { return EndContainer(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<JsonDuplicate> found;

private:
    struct Frame {
        bool array;
        size_t index;  // of the element being read, in an array
        std::set<std::string> names;
        std::string key;  // of the member being read, in an object
    };

    bool Value() {
        // Runs after a nested container ends too, so the index moves on to the next element. The
        // stack is empty once the root itself is finished.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    bool EndContainer() {
        frames_.pop_back();
        return Value();
    }
    static std::string Escaped(std::string_view name) {
        std::string out;
        for (char c : name) {
            // JSON pointers reserve both characters: "a/b~c" becomes "a~1b~0c".
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
        return out;
    }
    // The place of the object whose member is being read.
    std::string Pointer() const {
        std::string out;
        // The last frame is the object itself and adds no step. For {"a":[1,{"b":1,"b":2}]} the
        // frames give "/a/1", and key() appends "/b".
        for (size_t i = 0; i + 1 < frames_.size(); ++i)
            out += "/" + (frames_[i].array ? std::to_string(frames_[i].index) : Escaped(frames_[i].key));
        return out;
    }

    std::vector<Frame> frames_;
};

}  // namespace

std::optional<JsonDuplicate> FindDuplicateMember(std::string_view text) {
    DuplicateFinder finder;
    try {
        Json::sax_parse(text.begin(), text.end(), &finder);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return finder.found;
}

}  // namespace platform
