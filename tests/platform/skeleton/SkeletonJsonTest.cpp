/*
 * Tests the reader that turns skeleton JSON into SkeletonData or a list of errors. Most texts are
 * built by Document(), which supplies a valid hair slot and leaves the bones and one further part
 * to the test. An error reads as file name, path of the place in the document and message; the
 * tests compare that text and, in several cases, the error lines written to the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonJson.h"

using namespace platform;

namespace {

// A valid skeleton with a hole for one extra part of the document.
std::string Document(const std::string& bones, const std::string& rest = "") {
    // The slot hangs on a bone named "head", so bones without one bring an error at /slots/0/bone,
    // which one case below uses. A rest that is not empty is joined with a comma and must be
    // complete "name": value text.
    return R"({"bones": )" + bones + R"(, "slots": [{"name": "hair", "bone": "head", "attachment": "hair"}])" +
           (rest.empty() ? "" : ", " + rest) + "}";
}
const std::string Bones = R"([{"name": "root"}, {"name": "head", "parent": "root"}])";

TEST(SkeletonJson, ReadsEveryPartOfTheFormat) {
    const std::string text = Document(Bones, R"(
        "skins": [{"name": "hair/long", "attachments": {"hair": {"hair":
            {"image": "Skeletons/hair.png", "x": 1, "y": 2, "rotation": 3, "width": 4, "height": 5,
             "pivotX": 0, "pivotY": 1}}}}],
        "animations": [{"name": "sway", "bones": {"head": {"rotate": [{"time": 0, "value": 1},
            {"time": 0.5, "value": 2, "curve": "stepped"}]}},
            "slots": {"hair": {"attachment": [{"time": 0.75, "name": null}]}}}])");
    LogCapture log;
    SkeletonLoadResult loaded = SkeletonJson::Parse(text, "a.json");
    // The message reads the first error only if there is one, because front() on an empty vector
    // is undefined.
    ASSERT_TRUE(loaded) << (loaded.errors.empty() ? "" : loaded.errors.front());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    const SkeletonData& data = *loaded.data;
    EXPECT_EQ(data.name(), "a.json");
    // Parents are held as indices into the bone list: "root" is bone 0.
    EXPECT_EQ(data.bones()[1].parent, 0);
    EXPECT_EQ(data.slots()[0].attachment, "hair");
    // Attachments are looked up by slot index and name; "hair" is slot 0. The expected values
    // follow the order image, x, y, rotation, width, height, pivotX, pivotY.
    EXPECT_EQ(*data.FindSkin("hair/long")->GetAttachment(0, "hair"),
              (Attachment{"Skeletons/hair.png", 1, 2, 3, 4, 5, 0, 1}));
    const Animation& sway = *data.FindAnimation("sway");
    // The rotate keys end at 0.5 and the attachment key is at 0.75, so the length is taken across
    // both kinds of timeline.
    EXPECT_FLOAT_EQ(sway.duration(), 0.75f);  // no duration given: the last key
    ASSERT_EQ(sway.boneTimelines().size(), 1u);
    EXPECT_EQ(sway.boneTimelines()[0].keys[1].curve, KeyCurve::Stepped);
    // A null name in the file becomes an empty attachment name.
    EXPECT_EQ(sway.attachmentTimelines()[0].keys[0].attachment, "");
}

TEST(SkeletonJson, MalformedFilesAreRefusedWithFileAndPath) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Both fragments stop where a value is due and leave their brackets open; a case adds the
    // value and then closes them, with }}}] for an attachment and }}] for an animation.
    const std::string attachment = R"("skins": [{"name": "s", "attachments": {"hair": {"hair": )";
    // The duration of 1 is fixed here, so keys at 0.5 fit and the key at 2 in a case below lies
    // past the end.
    const std::string animation = R"("animations": [{"name": "a", "duration": 1, "bones": {"head": )";
    // Each case breaks one rule and gives the start of the error it expects. Paths count list
    // entries from 0, so a fault in the second bone is under /bones/1. Some expected texts stop
    // early, as for broken JSON, where the rest of the message is left open.
    const Case cases[] = {
        {R"({"bones": [)", "bad.json: /: Not valid JSON: "},
        {R"({"bones": [{"name": "root", "x": 1e400}]})", "bad.json: /: Not valid JSON: number overflow"},
        {R"({"bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 1, "x": 2}]})",
         "bad.json: /bones/1/x: The name \"x\" appears twice in this object."},
        {R"([1, 2])", "bad.json: /: Expected an object."},
        {R"({"slots": []})", "bad.json: /: Missing the field \"bones\"."},
        {R"({"bones": []})", "bad.json: /bones: A skeleton needs at least one bone."},
        {Document(R"([{"name": "head", "parent": "root"}, {"name": "root"}])"),
         "bad.json: /bones/0/parent: The parent \"root\" is not a bone listed before this one."},
        {Document(R"([{"name": "root"}, {"name": "root"}])"),
         "bad.json: /bones/1/name: Another bone is already named \"root\"."},
        {Document(R"([{"name": "root"}, {"name": "head", "parent": "root", "x": "12"}])"),
         "bad.json: /bones/1/x: Expected a number."},
        {Document(R"([{"name": "root"}, {"name": "head", "parent": "root", "rotaton": 12}])"),
         "bad.json: /bones/1/rotaton: Unknown field \"rotaton\"."},
        {Document(R"([{"name": "root"}, {"name": "neck", "parent": "root"}])"),
         "bad.json: /slots/0/bone: There is no bone named \"head\"."},
        {Document(Bones, R"("skins": [{"name": "s", "attachments": {"tail": {}}}])"),
         "bad.json: /skins/0/attachments/tail: There is no slot named \"tail\"."},
        {Document(Bones, attachment + R"({"image": "../secret.png", "width": 1, "height": 1}}}}])"),
         "bad.json: /skins/0/attachments/hair/hair/image: The image \"../secret.png\" must be a path inside"},
        {Document(Bones, attachment + R"({"image": "/etc/hair.png", "width": 1, "height": 1}}}}])"),
         "bad.json: /skins/0/attachments/hair/hair/image: The image \"/etc/hair.png\" must be a path inside"},
        {Document(Bones, attachment + R"({"image": "hair.png", "width": 0, "height": 1}}}}])"),
         "bad.json: /skins/0/attachments/hair/hair/width: The size must be greater than 0."},
        {Document(Bones, attachment + R"({"image": "hair.png", "width": 1}}}}])"),
         "bad.json: /skins/0/attachments/hair/hair: Missing the field \"height\"."},
        {Document(Bones, animation + R"({"rotate": [{"time": 0.5}, {"time": 0.5}]}}}])"),
         "bad.json: /animations/0/bones/head/rotate/1/time: Keys must be listed by increasing time."},
        {Document(Bones, animation + R"({"scale": [{"time": 0, "curve": "bezier"}]}}}])"),
         "bad.json: /animations/0/bones/head/scale/0/curve: Expected \"linear\" or \"stepped\"."},
        {Document(Bones, animation + R"({"rotate": [{"time": 2}]}}}])"),
         "bad.json: /animations/0/duration: A key at 2 seconds lies after the end of the animation."},
        {Document(Bones, animation + R"({"rotate": []}}}])"),
         "bad.json: /animations/0/bones/head/rotate: A timeline needs at least one key."},
        {Document(Bones, R"("animations": [{"name": "a", "slots": {"hair": {"attachment": [{"time": 0}]}}}])"),
         "bad.json: /animations/0/slots/hair/attachment/0: Missing the field \"name\""},
        {Document(Bones, R"("animations": [{"name": "a"}, {"name": "a"}])"),
         "bad.json: /animations/1/name: Another animation is already named \"a\"."},
        // Pointer segments escape "/" and "~" (skin names hold "/").
        {Document(Bones, R"("skins": [{"name": "hair/long", "attachments": {"ha/ir~": {}}}])"),
         "bad.json: /skins/0/attachments/ha~1ir~0: There is no slot named \"ha/ir~\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        LogCapture log;
        SkeletonLoadResult loaded = SkeletonJson::Parse(c.text, "bad.json");
        EXPECT_FALSE(loaded);
        // Stops here if the list is empty, since the failure message below calls front().
        ASSERT_FALSE(loaded.errors.empty());
        bool found = false;
        // rfind with position 0 can match at the start alone, so this asks whether an error begins
        // with the expected text. Other errors beside it do not fail the case.
        for (const std::string& error : loaded.errors) found = found || error.rfind(c.error, 0) == 0;
        EXPECT_TRUE(found) << "got: " << loaded.errors.front();
        // The capture is made anew for each case, so its count is set against this case's errors:
        // one log line for each.
        EXPECT_EQ(log.Count(LogLevel::Error), loaded.errors.size());
    }
}

TEST(SkeletonJson, EveryProblemOfAFileIsReported) {
    // Four faults in three places: an unknown field at the top, a wrong type and a missing name in
    // the bones, and a bad colour in a slot. Reading must go on after each of them to find the
    // next.
    const std::string text = R"({"bones": [{"name": "root", "y": true}, {"parent": "root"}],
        "slots": [{"name": "a", "bone": "root", "color": "red"}], "extra": 1})";
    SkeletonLoadResult loaded = SkeletonJson::Parse(text, "bad.json");
    EXPECT_FALSE(loaded);
    // The whole list is compared, so the order counts too: the unknown top-level field first, then
    // bones, then slots.
    EXPECT_EQ(loaded.errors, (std::vector<std::string>{
                                 "bad.json: /extra: Unknown field \"extra\".",
                                 "bad.json: /bones/0/y: Expected a number.",
                                 "bad.json: /bones/1: Missing the field \"name\".",
                                 "bad.json: /slots/0/color: Expected a colour written \"#rrggbb\" or \"#rrggbbaa\".",
                             }));
}

TEST(SkeletonJson, UnreadableFileIsReportedWithItsName) {
    LogCapture log;
    // The first argument is the path to open, the second the name used in messages. They differ
    // here, so the check below shows that the error carries the name and not the path.
    SkeletonLoadResult loaded = SkeletonJson::ReadFile("/nonexistent/velmora/skeleton.json", "Skeletons/Gone.json");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeletons/Gone.json: /: The file could not be opened."));
}

}  // namespace
