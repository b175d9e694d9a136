/*
 * Turns skeleton JSON text into immutable SkeletonData, or into a list of the problems found and
 * no data. A resource name is resolved to a path, the path is read into text, and Parse hands the
 * parsed tree to a Loader. The Loader reads bones, slots, skins and animations in that order,
 * because later sections name entries of earlier ones and are resolved to indices on the spot.
 * Reader does the field checks and gathers the errors; a single one refuses the whole file. A
 * thread-local flag silences logging for checks, and a mutex-guarded map of weak pointers lets
 * callers share loaded data.
 */
#include "platform/skeleton/SkeletonJson.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/JsonDuplicates.h"
#include "platform/store/Resources.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Set while a check reads a file: its caller reports the problems itself.
thread_local bool tQuiet = false;

// Extends a JSON pointer by one object key. Since "/" separates the steps, "~" and "/" inside a
// key are escaped: the key "a/b~c" under "/skins" gives "/skins/a~1b~0c". Keys come from the file,
// so they can hold either character.
std::string Child(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The same for a list element, counted from 0: the third bone is "/bones/2". Digits need no
// escaping.
std::string Child(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Walks the document, collecting every problem with where it is.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    std::vector<std::string>& errors() { return errors_; }
    std::vector<SkeletonLoadResult::Problem>& problems() { return problems_; }

    // Records one problem in both lists, so entry i of each describes the same problem. The text
    // form shows the root as "/", while the structured form keeps the empty pointer that Child
    // builds on.
    void Error(const std::string& pointer, const std::string& sentence) {
        errors_.push_back(file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + sentence);
        problems_.push_back({pointer, sentence});
    }

    bool ExpectObject(const Json& value, const std::string& pointer) {
        if (value.is_object()) return true;
        Error(pointer, "Expected an object.");
        return false;
    }

    bool ExpectArray(const Json& value, const std::string& pointer) {
        if (value.is_array()) return true;
        Error(pointer, "Expected a list.");
        return false;
    }

    // Fields not in `known` are reported: a misspelt field would otherwise be silently ignored.
    void CheckFields(const Json& object, const std::string& pointer, std::initializer_list<std::string_view> known) {
        // Reports each unknown field at its own pointer and returns nothing. Callers need no
        // result, because the recorded error alone makes Finish withhold the data.
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (std::string_view k : known) found = found || k == key;
            if (!found) Error(Child(pointer, key), "Unknown field " + Quoted(key) + ".");
        }
    }

    // A non-empty text; absent is an error when `required`.
    bool Name(const Json& object, const char* key, const std::string& pointer, std::string& out, bool required) {
        // False means that `out` was not written, which for an optional field covers both absent
        // and malformed; only the second leaves an error. An explicit null counts as malformed
        // here, so callers that allow null test for it first.
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Error(pointer, "Missing the field " + Quoted(key) + ".");
            return false;
        }
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            Error(Child(pointer, key), "Expected a non-empty text.");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // A finite number; absent leaves `out` (its default) unless `required`.
    bool Number(const Json& object, const char* key, const std::string& pointer, float& out, bool required = false) {
        // Unlike Name, an absent optional field returns true, so callers can combine the results
        // with &= and see false only for a real problem. On false `out` still holds what it had
        // before.
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Error(pointer, "Missing the field " + Quoted(key) + ".");
                return false;
            }
            return true;
        }
        if (!it->is_number()) {
            Error(Child(pointer, key), "Expected a number.");
            return false;
        }
        // The range check comes after narrowing to float, because a value can fit a double and
        // still not a float: 1e39 parses, becomes infinite here and is refused.
        const float value = it->get<float>();
        if (!std::isfinite(value)) {
            Error(Child(pointer, key), "The number is too large.");
            return false;
        }
        out = value;
        return true;
    }

private:
    std::string file_;
    std::vector<std::string> errors_;
    std::vector<SkeletonLoadResult::Problem> problems_;
};

// The value 0 to 15 of one hex digit in either case, or -1 for another character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1, so the short form without an alpha pair is opaque.
    float channels[4] = {1, 1, 1, 1};
    // Takes two digits per channel, starting after the "#". For "#ff8000" the pairs give 255, 128
    // and 0, so the channels are 1, about 0.502 and 0, with alpha left at 1. The length check
    // above guarantees that text[i + 1] exists.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once all the digits are valid, so a refused text leaves the caller's colour as
    // it was.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Images are content resources: a relative path that cannot climb out of the content root.
bool IsContentPath(std::string_view path) {
    // Refuses absolute paths, backslashes and colons up front, so drive letters and Windows
    // separators cannot get past the split on "/" below.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Checks each part between slashes. The comparison is <= so that a trailing slash gets one
    // more round with an empty part: for "a/" the second round starts at 2, equal to the size, and
    // is refused. Without it "a/" would pass. "a//b" fails in the same way on its middle part.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Builds one skeleton from a parsed tree. The Read methods go on after a bad entry so that one
// load reports as many problems as it can, and they use their bool results only to keep bad
// entries out of the vectors. Finish moves the errors and vectors out, so a Loader serves for one
// Load or one Refuse.
class Loader {
public:
    explicit Loader(const std::string& file) : file_(file), reader_(file) {}

    // The order of the sections matters, not their order in the file: slots look up boneIndex_,
    // skins look up slotIndex_, and animations look up both. Only "bones" is required.
    SkeletonLoadResult Load(const Json& root) {
        if (reader_.ExpectObject(root, "")) {
            reader_.CheckFields(root, "", {"bones", "slots", "skins", "animations"});
            auto bones = root.find("bones");
            if (bones == root.end()) reader_.Error("", "Missing the field \"bones\".");
            else ReadBones(*bones, "/bones");
            if (auto it = root.find("slots"); it != root.end()) ReadSlots(*it, "/slots");
            if (auto it = root.find("skins"); it != root.end()) ReadSkins(*it, "/skins");
            if (auto it = root.find("animations"); it != root.end()) ReadAnimations(*it, "/animations");
        }
        return Finish();
    }

    // Ends the load with a single problem, for failures found before or outside the walk of the
    // tree. It shares Finish with Load, so such failures are logged and returned in the same form.
    SkeletonLoadResult Refuse(const std::string& pointer, const std::string& sentence) {
        reader_.Error(pointer, sentence);
        return Finish();
    }

private:
    SkeletonLoadResult Finish() {
        SkeletonLoadResult result;
        result.errors = std::move(reader_.errors());
        result.problems = std::move(reader_.problems());
        // Errors are logged here and nowhere else in the loader, so this one test of the flag
        // silences a whole check.
        if (!tQuiet)
            for (const std::string& error : result.errors) Log::Error(error);
        // The only place where data is made. Unknown fields and bad bone numbers do not stop their
        // entry from being stored, so this test is what keeps a partly wrong skeleton from getting
        // out.
        if (result.errors.empty())
            result.data = std::make_shared<const SkeletonData>(file_, std::move(bones_), std::move(slots_),
                                                               std::move(skins_), std::move(animations_));
        return result;
    }

    // Bones and slots with a bad field still get their name known, so later references to them
    // add no follow-on errors; any error refuses the file anyway.
    void ReadBones(const Json& list, const std::string& pointer) {
        if (!reader_.ExpectArray(list, pointer)) return;
        if (list.empty()) reader_.Error(pointer, "A skeleton needs at least one bone.");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Child(pointer, i);
            const Json& item = list[i];
            if (!reader_.ExpectObject(item, at)) continue;
            reader_.CheckFields(item, at, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            BoneData bone;
            // `named` decides whether the bone is stored at all. A nameless or repeated bone still
            // has its other fields checked below, so their problems show up in the same load.
            bool named = reader_.Name(item, "name", at, bone.name, true);
            if (named && boneIndex_.count(bone.name)) {
                reader_.Error(Child(at, "name"), "Another bone is already named " + Quoted(bone.name) + ".");
                named = false;
            }
            std::string parent;
            // A missing parent and a null parent both make a root bone, which keeps the default
            // parent of BoneData. Null has to be caught here because Name would report it.
            const bool rootBone = !item.contains("parent") || item.at("parent").is_null();
            if (!rootBone && reader_.Name(item, "parent", at, parent, false)) {
                // Only bones already stored can be found, so each parent index is smaller than its
                // child's. That also rules out cycles: a bone that names itself or a later bone
                // gets the error below.
                auto found = boneIndex_.find(parent);
                if (found == boneIndex_.end())
                    reader_.Error(Child(at, "parent"), "The parent " + Quoted(parent) +
                                                           " is not a bone listed before this one.");
                else
                    bone.parent = found->second;
            }
            reader_.Number(item, "x", at, bone.setup.x);
            reader_.Number(item, "y", at, bone.setup.y);
            reader_.Number(item, "rotation", at, bone.setup.rotation);
            reader_.Number(item, "scaleX", at, bone.setup.scaleX);
            reader_.Number(item, "scaleY", at, bone.setup.scaleY);
            if (!named) continue;
            // The index is the position in bones_, taken before the push. It must come before the
            // move as well, which empties bone.name. Bones that were skipped take no index, but
            // then the file is refused anyway.
            boneIndex_[bone.name] = static_cast<int>(bones_.size());
            bones_.push_back(std::move(bone));
        }
    }

    // The index of a bone or slot named in the file, or -1 with the problem reported at `at`.
    int Lookup(const std::map<std::string, int, std::less<>>& index, const char* kind, const std::string& name,
               const std::string& at) {
        // Callers treat a negative result as "already reported" and skip the entry without adding
        // an error of their own.
        auto found = index.find(name);
        if (found != index.end()) return found->second;
        reader_.Error(at, std::string("There is no ") + kind + " named " + Quoted(name) + ".");
        return -1;
    }

    void ReadSlots(const Json& list, const std::string& pointer) {
        if (!reader_.ExpectArray(list, pointer)) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Child(pointer, i);
            const Json& item = list[i];
            if (!reader_.ExpectObject(item, at)) continue;
            reader_.CheckFields(item, at, {"name", "bone", "attachment", "color"});
            SlotData slot;
            bool named = reader_.Name(item, "name", at, slot.name, true);
            if (named && slotIndex_.count(slot.name)) {
                reader_.Error(Child(at, "name"), "Another slot is already named " + Quoted(slot.name) + ".");
                named = false;
            }
            std::string bone;
            if (reader_.Name(item, "bone", at, bone, true)) {
                // On an unknown bone the slot keeps its default index and is still stored, so that
                // skins and animations naming the slot do not fail as well.
                if (int found = Lookup(boneIndex_, "bone", bone, Child(at, "bone")); found >= 0) slot.bone = found;
            }
            // Absent and null both mean that the slot shows nothing at first. The name is not
            // compared with the skins, which are read later.
            if (auto it = item.find("attachment"); it != item.end() && !it->is_null()) {
                if (!it->is_string() || it->get_ref<const std::string&>().empty())
                    reader_.Error(Child(at, "attachment"), "Expected an attachment name, or null for none.");
                else
                    slot.attachment = it->get<std::string>();
            }
            if (auto it = item.find("color"); it != item.end())
                if (!it->is_string() || !ParseColor(it->get_ref<const std::string&>(), slot.color))
                    reader_.Error(Child(at, "color"), "Expected a colour written \"#rrggbb\" or \"#rrggbbaa\".");
            // As with bones, only a slot with a usable, unrepeated name gets an index, and the
            // index is its position in slots_.
            if (!named) continue;
            slotIndex_[slot.name] = static_cast<int>(slots_.size());
            slots_.push_back(std::move(slot));
        }
    }

    void ReadSkins(const Json& list, const std::string& pointer) {
        if (!reader_.ExpectArray(list, pointer)) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Child(pointer, i);
            const Json& item = list[i];
            if (!reader_.ExpectObject(item, at)) continue;
            reader_.CheckFields(item, at, {"name", "attachments"});
            std::string name;
            bool ok = reader_.Name(item, "name", at, name, true);
            if (ok) {
                // A linear search is enough here; skins are kept in a plain vector and nothing
                // refers to them by index while loading.
                for (const Skin& skin : skins_)
                    if (skin.name() == name) {
                        reader_.Error(Child(at, "name"), "Another skin is already named " + Quoted(name) + ".");
                        ok = false;
                    }
            }
            // The skin is built even when its name was bad, in which case the name may be empty,
            // so that its attachments are still checked. It is then dropped at the end of the
            // round.
            Skin skin(name);
            // The non-short-circuit &= makes the call run even when `ok` is already false. Without
            // "attachments" the skin is valid and empty.
            if (auto it = item.find("attachments"); it != item.end())
                ok &= ReadSkinAttachments(*it, Child(at, "attachments"), skin);
            if (ok) skins_.push_back(std::move(skin));
        }
    }

    bool ReadSkinAttachments(const Json& slots, const std::string& pointer, Skin& skin) {
        if (!reader_.ExpectObject(slots, pointer)) return false;
        bool ok = true;
        // Two levels of objects: slot name, then attachment name. The slot name becomes an index
        // at once, since Skin is keyed by index. A bad entry marks the whole skin as failed, but
        // the loop goes on to report the rest.
        for (const auto& [slotName, attachments] : slots.items()) {
            const std::string slotAt = Child(pointer, slotName);
            const int slot = Lookup(slotIndex_, "slot", slotName, slotAt);
            if (slot < 0) {
                ok = false;
                continue;
            }
            if (!reader_.ExpectObject(attachments, slotAt)) {
                ok = false;
                continue;
            }
            for (const auto& [attachmentName, value] : attachments.items()) {
                const std::string at = Child(slotAt, attachmentName);
                Attachment attachment;
                // An empty name is refused because an empty attachment name on a slot stands for
                // showing nothing, so such an entry could not be selected.
                if (attachmentName.empty()) {
                    reader_.Error(at, "An attachment needs a non-empty name.");
                    ok = false;
                } else if (ReadAttachment(value, at, attachment)) {
                    skin.SetAttachment(slot, attachmentName, std::move(attachment));
                } else {
                    ok = false;
                }
            }
        }
        return ok;
    }

    bool ReadAttachment(const Json& item, const std::string& at, Attachment& out) {
        if (!reader_.ExpectObject(item, at)) return false;
        reader_.CheckFields(item, at, {"image", "x", "y", "rotation", "width", "height", "pivotX", "pivotY"});
        bool ok = reader_.Name(item, "image", at, out.image, true);
        // The path is tested only when there is one, so a missing image gives one error and not
        // two.
        if (ok && !IsContentPath(out.image)) {
            reader_.Error(Child(at, "image"), "The image " + Quoted(out.image) +
                                                  " must be a path inside the content folder, like \"Skeletons/hair.png\".");
            ok = false;
        }
        ok &= reader_.Number(item, "x", at, out.x);
        ok &= reader_.Number(item, "y", at, out.y);
        ok &= reader_.Number(item, "rotation", at, out.rotation);
        ok &= reader_.Number(item, "pivotX", at, out.pivotX);
        ok &= reader_.Number(item, "pivotY", at, out.pivotY);
        // Width and height are the only required numbers, and they must be above 0. Pairing each
        // key with a pointer to its field lets both share the same checks and messages.
        for (auto [key, size] : {std::pair{"width", &out.width}, std::pair{"height", &out.height}}) {
            if (!reader_.Number(item, key, at, *size, true)) ok = false;
            else if (*size <= 0) {
                reader_.Error(Child(at, key), "The size must be greater than 0.");
                ok = false;
            }
        }
        return ok;
    }

    void ReadAnimations(const Json& list, const std::string& pointer) {
        if (!reader_.ExpectArray(list, pointer)) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Child(pointer, i);
            const Json& item = list[i];
            if (!reader_.ExpectObject(item, at)) continue;
            reader_.CheckFields(item, at, {"name", "duration", "bones", "slots"});
            std::string name;
            bool ok = reader_.Name(item, "name", at, name, true);
            if (ok) {
                for (const Animation& animation : animations_)
                    if (animation.name() == name) {
                        reader_.Error(Child(at, "name"), "Another animation is already named " + Quoted(name) + ".");
                        ok = false;
                    }
            }
            // A placeholder: when the field is absent, Number leaves it alone and the time of the
            // last key replaces it below.
            float duration = -1;
            const bool hasDuration = item.contains("duration");
            if (!reader_.Number(item, "duration", at, duration)) ok = false;
            else if (hasDuration && duration < 0) {
                reader_.Error(Child(at, "duration"), "The duration cannot be negative.");
                ok = false;
            }
            // Reset for each animation, because ReadKeyTime raises it across all bone and slot
            // timelines; otherwise a long animation would stretch the next one.
            lastKeyTime_ = 0;
            std::vector<BoneTimeline> boneTimelines;
            std::vector<AttachmentTimeline> attachmentTimelines;
            if (auto it = item.find("bones"); it != item.end())
                ok &= ReadBoneTimelines(*it, Child(at, "bones"), boneTimelines);
            if (auto it = item.find("slots"); it != item.end())
                ok &= ReadSlotTimelines(*it, Child(at, "slots"), attachmentTimelines);
            // Without a duration the animation ends at its latest key: keys at 0, 0.5 and 1.2 give
            // 1.2, and no keys give 0. With one, a key exactly at the end is allowed and a later
            // one refused. This has to follow both timeline reads, and it is skipped after other
            // errors, when the key times may be incomplete.
            if (!hasDuration) duration = lastKeyTime_;
            else if (ok && lastKeyTime_ > duration) {
                std::ostringstream when;
                when << lastKeyTime_;
                reader_.Error(Child(at, "duration"), "A key at " + when.str() + " seconds lies after the end of the animation.");
                ok = false;
            }
            if (ok) animations_.emplace_back(name, duration, std::move(boneTimelines), std::move(attachmentTimelines));
        }
    }

    bool ReadBoneTimelines(const Json& bones, const std::string& pointer, std::vector<BoneTimeline>& out) {
        if (!reader_.ExpectObject(bones, pointer)) return false;
        bool ok = true;
        // Makes one timeline for each property present, so one bone can add up to three. A bone
        // with no properties is accepted and adds nothing.
        for (const auto& [boneName, properties] : bones.items()) {
            const std::string boneAt = Child(pointer, boneName);
            const int bone = Lookup(boneIndex_, "bone", boneName, boneAt);
            if (bone < 0) {
                ok = false;
                continue;
            }
            if (!reader_.ExpectObject(properties, boneAt)) {
                ok = false;
                continue;
            }
            reader_.CheckFields(properties, boneAt, {"rotate", "translate", "scale"});
            // Walking this fixed table, not the file's fields, gives the order rotate, translate,
            // scale whatever the file's order. Other fields were reported just above.
            const std::pair<const char*, BoneProperty> kinds[] = {
                {"rotate", BoneProperty::Rotate}, {"translate", BoneProperty::Translate}, {"scale", BoneProperty::Scale}};
            for (const auto& [key, property] : kinds) {
                auto it = properties.find(key);
                if (it == properties.end()) continue;
                BoneTimeline timeline;
                timeline.bone = bone;
                timeline.property = property;
                if (ReadBoneKeys(*it, Child(boneAt, key), property, timeline.keys)) out.push_back(std::move(timeline));
                else ok = false;
            }
        }
        return ok;
    }

    // Key times: present, not negative, strictly increasing.
    bool ReadKeyTime(const Json& key, const std::string& at, float previous, bool first, float& time) {
        // The time is required, so there is no default to fall back on. `previous` means something
        // only when `first` is false; a first key may lie at any time from 0 up.
        if (!reader_.Number(key, "time", at, time, true)) return false;
        if (time < 0) {
            reader_.Error(Child(at, "time"), "A key time cannot be negative.");
            return false;
        }
        // Equal times are refused too: after a key at 0.5, another at 0.5 is an error. Two
        // neighbouring keys therefore always have a span above zero between them.
        if (!first && time <= previous) {
            reader_.Error(Child(at, "time"), "Keys must be listed by increasing time.");
            return false;
        }
        if (time > lastKeyTime_) lastKeyTime_ = time;
        return true;
    }

    bool ReadBoneKeys(const Json& list, const std::string& pointer, BoneProperty property, std::vector<BoneKey>& out) {
        if (!reader_.ExpectArray(list, pointer)) return false;
        // An empty list is refused, so a stored timeline has at least one key.
        if (list.empty()) {
            reader_.Error(pointer, "A timeline needs at least one key.");
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Child(pointer, i);
            const Json& item = list[i];
            if (!reader_.ExpectObject(item, at)) {
                ok = false;
                continue;
            }
            BoneKey key;
            bool keyOk = true;
            // A rotate key has a single value, kept in key.x; the other two properties use x and
            // y. The set of allowed fields differs in the same way, so "value" on a translate key
            // is reported as unknown.
            if (property == BoneProperty::Rotate) {
                reader_.CheckFields(item, at, {"time", "value", "curve"});
                keyOk &= reader_.Number(item, "value", at, key.x);
            } else {
                reader_.CheckFields(item, at, {"time", "x", "y", "curve"});
                // An axis left out of a scale key must mean no scaling, so both start at 1:
                // {"time": 0, "x": 2} gives (2, 1).
                if (property == BoneProperty::Scale) key.x = key.y = 1;
                keyOk &= reader_.Number(item, "x", at, key.x);
                keyOk &= reader_.Number(item, "y", at, key.y);
            }
            // Compares with the last accepted key, not the last listed one, so a refused key does
            // not make the keys after it fail as well. `out` doubles as that memory, which is why
            // good keys are stored even when an earlier one failed.
            keyOk &= ReadKeyTime(item, at, out.empty() ? 0 : out.back().time, out.empty(), key.time);
            if (auto curve = item.find("curve"); curve != item.end()) {
                // Comparing the JSON value with a text is simply false for other types, so a
                // number or null also ends in the error below. An absent curve keeps the default
                // of BoneKey.
                if (*curve == "linear") key.curve = KeyCurve::Linear;
                else if (*curve == "stepped") key.curve = KeyCurve::Stepped;
                else {
                    reader_.Error(Child(at, "curve"), "Expected \"linear\" or \"stepped\".");
                    keyOk = false;
                }
            }
            if (keyOk) out.push_back(key);
            ok &= keyOk;
        }
        return ok;
    }

    bool ReadSlotTimelines(const Json& slots, const std::string& pointer, std::vector<AttachmentTimeline>& out) {
        if (!reader_.ExpectObject(slots, pointer)) return false;
        bool ok = true;
        for (const auto& [slotName, timelines] : slots.items()) {
            const std::string slotAt = Child(pointer, slotName);
            const int slot = Lookup(slotIndex_, "slot", slotName, slotAt);
            if (slot < 0) {
                ok = false;
                continue;
            }
            if (!reader_.ExpectObject(timelines, slotAt)) {
                ok = false;
                continue;
            }
            reader_.CheckFields(timelines, slotAt, {"attachment"});
            auto list = timelines.find("attachment");
            // A slot entry without an "attachment" list is accepted and adds no timeline.
            if (list == timelines.end()) continue;
            const std::string listAt = Child(slotAt, "attachment");
            if (!reader_.ExpectArray(*list, listAt)) {
                ok = false;
                continue;
            }
            if (list->empty()) {
                reader_.Error(listAt, "A timeline needs at least one key.");
                ok = false;
                continue;
            }
            AttachmentTimeline timeline;
            timeline.slot = slot;
            bool keysOk = true;
            for (size_t i = 0; i < list->size(); ++i) {
                const std::string at = Child(listAt, i);
                const Json& item = (*list)[i];
                if (!reader_.ExpectObject(item, at)) {
                    keysOk = false;
                    continue;
                }
                reader_.CheckFields(item, at, {"time", "name"});
                AttachmentKey key;
                // Whether this is the first accepted key is read from the stored keys, with the
                // same rule as in ReadBoneKeys.
                const bool empty = timeline.keys.empty();
                bool keyOk = ReadKeyTime(item, at, empty ? 0 : timeline.keys.back().time, empty, key.time);
                auto name = item.find("name");
                // The name must be written out even when it is null, so that a forgotten field is
                // not taken for hiding the slot. Null leaves key.attachment at its default.
                if (name == item.end()) {
                    reader_.Error(at, "Missing the field \"name\" (null hides the slot).");
                    keyOk = false;
                } else if (!name->is_null()) {
                    if (!name->is_string() || name->get_ref<const std::string&>().empty()) {
                        reader_.Error(Child(at, "name"), "Expected an attachment name, or null to hide the slot.");
                        keyOk = false;
                    } else {
                        key.attachment = name->get<std::string>();
                    }
                }
                if (keyOk) timeline.keys.push_back(std::move(key));
                keysOk &= keyOk;
            }
            // Only a timeline whose keys were all accepted is passed on; the others fail the
            // animation.
            if (keysOk) out.push_back(std::move(timeline));
            else ok = false;
        }
        return ok;
    }

    std::string file_;
    Reader reader_;
    std::map<std::string, int, std::less<>> boneIndex_;
    std::map<std::string, int, std::less<>> slotIndex_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
    // The latest valid key time of the animation being read, in seconds; it is never below 0.
    float lastKeyTime_ = 0;
};

}  // namespace

SkeletonLoadResult SkeletonJson::Parse(std::string_view text, const std::string& file) {
    Loader loader(file);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& error) {
        // Syntax errors, and numbers too large for a double (1e400), which are not parse errors.
        // The library's message starts with its own error tag; keep the readable part.
        std::string message = error.what();
        // Cuts a prefix such as "[json.exception.parse_error.101] " up to and including the space.
        // The rfind with position 0 tests only the start of the message, so a "] " in any other
        // message is left alone.
        if (auto end = message.find("] "); message.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            message.erase(0, end + 2);
        return loader.Refuse("", "Not valid JSON: " + message + ".");
    }
    // Searched in the text because the parsed tree holds one value per name, so a repeat is no
    // longer visible there. It runs after parsing, on text already known to be valid JSON.
    if (auto twice = FindDuplicateMember(text))
        return loader.Refuse(twice->pointer, "The name " + Quoted(twice->name) + " appears twice in this object.");
    try {
        return loader.Load(root);
    } catch (const std::exception& error) {
        // Every access above checks its type first; this only guards the boundary.
        return Loader(file).Refuse("", std::string("Could not be read: ") + error.what() + ".");
    }
}

SkeletonLoadResult SkeletonJson::ReadFile(const std::filesystem::path& path, const std::string& file) {
    // Messages and the data's name use the caller's label when given, otherwise the path with
    // forward slashes.
    const std::string label = file.empty() ? path.generic_string() : file;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is tested before reading, so an oversized file is never brought into memory;
    // exactly MaxTextBytes is still accepted. If the size cannot be read, the test is skipped and
    // the open below decides.
    if (!ec && size > Resources::MaxTextBytes)
        return Loader(label).Refuse("", "The file is " + std::to_string(size) + " bytes; a content file may have at most " +
                                            std::to_string(Resources::MaxTextBytes) + ".");
    std::ifstream in;
    // Only regular files are opened, because opening a directory as a stream can succeed on some
    // platforms. Binary mode keeps the bytes unchanged.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) return Loader(label).Refuse("", "The file could not be opened.");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), label);
}

SkeletonLoadResult SkeletonJson::LoadResource(std::string_view resourceName) {
    const std::string label(resourceName);
    auto path = Resources::Resolve(resourceName);
    // A name that does not resolve is refused under the name as given, since there is no path to
    // show.
    if (!path) return Loader(label).Refuse("", "Not a resource name inside the content folder.");
    return ReadFile(*path, label);
}

SkeletonLoadResult SkeletonJson::CheckResource(std::string_view resourceName) {
    // The flag belongs to this thread, so loads running on other threads go on logging. The
    // problems are still returned in the result.
    tQuiet = true;
    SkeletonLoadResult result = LoadResource(resourceName);
    tQuiet = false;
    return result;
}

std::shared_ptr<const SkeletonData> SkeletonJson::LoadShared(std::string_view resourceName) {
    // The map holds weak pointers, so it does not keep a skeleton alive; once the last user lets
    // go, the next call reads the file again.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const SkeletonData>, std::less<>> loaded;
    // Keyed by the file itself, so a changed content root never hands out another root's data.
    auto path = Resources::Resolve(resourceName);
    // Goes through LoadResource so that the refusal is reported in the usual way.
    if (!path) return LoadResource(resourceName).data;
    const std::string key = path->generic_string();
    // Held during the read as well, so two threads asking for the same file cannot both load it
    // and end up with separate copies. Loads of different files wait for each other too.
    std::lock_guard lock(mutex);
    auto it = loaded.find(key);
    if (it != loaded.end())
        if (auto data = it->second.lock()) return data;
    SkeletonLoadResult result = ReadFile(*path, std::string(resourceName));
    // A refusal is not remembered, so a corrected file loads on the next call.
    if (!result) return nullptr;
    loaded.insert_or_assign(key, result.data);
    return result.data;
}

}  // namespace platform
