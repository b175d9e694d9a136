// The recording's text: what is written reads back the same, to the last bit of every number
// and byte of every saved text, and a run cut off in the middle of a line still reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/render/InputRecorder.h"
#include "platform/render/InputRecording.h"

using platform::InputRecording;
using platform::Key;
using platform::PointerEvent;
using platform::RecordedEvent;
using platform::RecordedFrame;
using namespace std::chrono;

namespace {

// The cut-off test relies on there being three frames, the last with a single event.
InputRecording Sample() {
    InputRecording r;
    r.contentDigest = "fnv1a64 00ff00ff00ff00ff";
    r.startMicros = 1798166285622938;
    // The largest unsigned 64-bit value: it does not fit a signed number, and a double would round
    // it.
    r.seed = 18446744073709551615ull;
    r.adFill = "0.25:99";
    // The backslash, tab and spaces must stay inside one value, and an option with an empty value
    // must not vanish.
    r.options = {{"chapter", "Book 1 \\ Chapter\t2"}, {"autoplay", ""}, {"clock-offset", "-2.5"}};
    // Texts that would break a line or a field if written as they stand.
    r.saves = {{"Crystals_save_key", 20},
               {"MusicVolume", std::nextafter(10.0f, 11.0f)},
               {"a key with spaces", std::string("line one\nline two\r\n\ttab \\e \\")},
               {"empty", std::string()},
               {"", std::string("\\s")}};
    RecordedFrame first{1.0f / 60.0f, 0, {}};
    // The clock offset is negative here, so it must be read as a signed number and need not grow
    // from frame to frame.
    RecordedFrame second{0.0123456789f, -5, {}};
    second.events = {RecordedEvent::Of(PointerEvent{PointerEvent::Kind::Down, 0, {0.1f, 1279.9999f}}),
                     RecordedEvent::Of(PointerEvent{PointerEvent::Kind::Move, 3, {-4.5f, 1e-7f}}),
                     RecordedEvent::Of(PointerEvent{PointerEvent::Kind::Cancel, 3, {1, 2}}),
                     RecordedEvent::Of(Key::Enter), RecordedEvent::Pause(true), RecordedEvent::Pause(false)};
    r.frames = {first, second, RecordedFrame{0.1f, 100000, {RecordedEvent::Of(Key::Back)}}};
    return r;
}

// Puts the pieces together in file order: the header, then each frame line followed by the lines
// of its events. An event line names no frame, so its place after the frame line is what ties it
// there. Without withEnd the text looks like that of a run that stopped early.
std::string Write(const InputRecording& r, bool withEnd) {
    std::string text = r.HeaderText();
    for (const RecordedFrame& f : r.frames) {
        text += InputRecording::FrameLine(f);
        for (const RecordedEvent& e : f.events) text += InputRecording::EventLine(e);
    }
    if (withEnd) text += InputRecording::EndLine(r.frames.size());
    return text;
}

TEST(InputRecordingTest, WhatIsWrittenReadsBackExactly) {
    const InputRecording written = Sample();
    std::string text = Write(written, true);
    // The same file after a trip through a program that writes CR LF line ends.
    std::string crlf;
    // Changes every line end in the file. Line breaks inside the saved texts must be escaped by
    // then, or they would be changed as well and the saves would no longer match.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& form : {text, crlf}) {
        std::string error;
        const auto read = InputRecording::Parse(form, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->contentDigest, written.contentDigest);
        EXPECT_EQ(read->startMicros, written.startMicros);
        EXPECT_EQ(read->seed, written.seed);
        EXPECT_EQ(read->adFill, written.adFill);
        EXPECT_FALSE(read->headless);
        EXPECT_EQ(read->options, written.options);
        EXPECT_EQ(read->saves, written.saves);
        // Comes from the end line, not from counting the frames that were read.
        EXPECT_EQ(read->endFrames, 3u);
        ASSERT_EQ(read->frames.size(), written.frames.size());
        for (size_t i = 0; i < written.frames.size(); ++i) {
            const RecordedFrame& a = written.frames[i];
            const RecordedFrame& b = read->frames[i];
            EXPECT_EQ(b.step, a.step) << "frame " << i;  // bit for bit: the replay's time is the run's
            EXPECT_EQ(b.clockMicros, a.clockMicros);
            ASSERT_EQ(b.events.size(), a.events.size());
            // Compares every field, even those an event's kind does not use, so the parser must
            // leave the unused ones as Of and Pause do.
            for (size_t j = 0; j < a.events.size(); ++j) {
                EXPECT_EQ(b.events[j].kind, a.events[j].kind);
                EXPECT_EQ(b.events[j].pointer.kind, a.events[j].pointer.kind);
                EXPECT_EQ(b.events[j].pointer.pointerId, a.events[j].pointer.pointerId);
                EXPECT_EQ(b.events[j].pointer.position.x, a.events[j].pointer.position.x);
                EXPECT_EQ(b.events[j].pointer.position.y, a.events[j].pointer.position.y);
                EXPECT_EQ(b.events[j].key, a.events[j].key);
                EXPECT_EQ(b.events[j].paused, a.events[j].paused);
            }
        }
    }
}

// A crash leaves no end line, and may leave the last line half written.
TEST(InputRecordingTest, ARunCutOffReadsUpToItsLastWholeLine) {
    const InputRecording written = Sample();
    const std::string text = Write(written, false);
    // Three ways to stop: after a whole line, inside a frame line and inside an event line.
    // Neither added tail has a line end.
    for (const std::string& cut : {text, text + "f 0.01", text + "down 0 3"}) {
        std::string error;
        const auto read = InputRecording::Parse(cut, error);
        ASSERT_TRUE(read) << error;
        EXPECT_FALSE(read->endFrames);
        // The half frame line must not become a fourth frame, and the half event must not join the
        // last frame, which keeps only its Back key.
        ASSERT_EQ(read->frames.size(), 3u);
        EXPECT_EQ(read->frames.back().events.size(), 1u);
    }
}

// What the game sees in each frame of a replay: the recorded step and clock, and the recorded
// events in that very frame, not one before or after.
TEST(InputRecordingTest, AReplayGivesEachFrameItsStepClockAndEvents) {
    // Declared first and so destroyed last, after the engine and the replayer.
    platform::RuntimeContext context;
    InputRecording recording = Sample();
    // Clock and step are set apart on purpose: the second frame lasts 0.05 s but its clock stands
    // at 0.04 s. A replay that worked one out from the other would fail.
    recording.frames = {RecordedFrame{0.02f, 0, {}},
                        RecordedFrame{0.05f, 40000,
                                      {RecordedEvent::Of(PointerEvent{PointerEvent::Kind::Down, 0, {10, 20}}),
                                       RecordedEvent::Of(Key::Space), RecordedEvent::Pause(true)}},
                        RecordedFrame{0.1f, 140000,
                                      {RecordedEvent::Of(PointerEvent{PointerEvent::Kind::Up, 0, {10, 20}}),
                                       RecordedEvent::Pause(false)}}};
    platform::InputReplayer replayer(recording);
    platform::EngineConfig config;
    // The engine asks the replayer for each frame's length. The lambda holds a reference, so the
    // replayer is declared before the engine and outlives it.
    config.stepSource = [&replayer] { return replayer.NextStep(); };
    platform::Engine engine(config);
    engine.SetWallClock(replayer.clock());
    int settled = 0;
    // Counts how often the replayer calls back before input. It is once per frame, including the
    // frame past the recording.
    replayer.SetBeforeInput([&settled] { ++settled; });
    engine.AddHooks(&replayer);

    struct Seen {
        float step;
        int64_t clockMicros;
        bool down, up, space, paused;
        // Compares the step exactly, with no tolerance, so a replayed step that is off by one bit
        // fails.
        bool operator==(const Seen&) const = default;
    };
    struct Watcher : platform::IFrameHooks {
        platform::Engine* engine = nullptr;
        int64_t start = 0;
        std::vector<Seen> seen;
        void PollInput() override {
            // Works through the events the replayer has just fed in, so that the button and key
            // queries below answer for this very frame.
            platform::Input::ProcessFrame();
            // Taken relative to the recording's start, which turns the wall clock back into the
            // recorded offsets.
            const int64_t now = duration_cast<microseconds>(engine->wallClock().UtcNow().time_since_epoch()).count();
            seen.push_back({engine->unscaledDeltaTime(), now - start, platform::Input::GetMouseButtonDown(0),
                            platform::Input::GetMouseButtonUp(0), platform::Input::GetKeyDown(Key::Space),
                            engine->applicationPaused()});
        }
    } watcher;
    watcher.engine = &engine;
    watcher.start = recording.startMicros;
    // Added after the replayer, so that in each frame the events are in place before the watcher
    // looks.
    engine.AddHooks(&watcher);

    engine.StepFrames(4);  // the last one past the recording
    // Down, Space and the pause show up in the second frame only, Up and the end of the pause in
    // the third. Past the recording the step falls back to 1/60 s, the clock stays at its last
    // value and no events come.
    const std::vector<Seen> expected = {{0.02f, 0, false, false, false, false},
                                        {0.05f, 40000, true, false, true, true},
                                        {0.1f, 140000, false, true, false, false},
                                        {1.0f / 60.0f, 140000, false, false, false, false}};
    ASSERT_EQ(watcher.seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(watcher.seen[i] == expected[i]) << "frame " << i;
    EXPECT_EQ(settled, 4);
    // The watcher was declared after the engine and is destroyed before it, so the engine must let
    // go of it first.
    engine.RemoveHooks(&watcher);
    engine.RemoveHooks(&replayer);
}

}  // namespace
