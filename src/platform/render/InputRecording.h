#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Input.h"
#include "platform/store/PreferencesStore.h"

namespace platform {

// One thing a device handed to the game during a frame, in the order it came.
struct RecordedEvent {
    enum class Kind { Pointer, Key, Pause };
    Kind kind = Kind::Pointer;
    PointerEvent pointer{};
    Key key = Key::Back;
    bool paused = false;

    static RecordedEvent Of(const PointerEvent& e) { return {Kind::Pointer, e, Key::Back, false}; }
    static RecordedEvent Of(Key k) { return {Kind::Key, {}, k, false}; }
    static RecordedEvent Pause(bool paused) { return {Kind::Pause, {}, Key::Back, paused}; }
};

struct RecordedFrame {
    float step = 0;            // the frame's unscaled time step, in seconds
    int64_t clockMicros = 0;   // the wall clock the frame saw, in microseconds after the start
    std::vector<RecordedEvent> events;
};

// The inputs of one run as plain text, one line each, so a bug report can be a file:
//
//   velmora-recording 1                  the format and its version (first line)
//   content fnv1a64 89ab...              digest of every file of the content played
//   clock 1766629790123456               wall clock at start: microseconds since 1970, UTC
//   seed 7                               the random numbers' seed
//   ad-fill always                       the desktop ad service's fill
//   mode window                          window or headless (headless ads close themselves)
//   option lang EN                       a flag that changes what is played, with its value
//   save int Crystals_save_key 20        a saved value the run started from (int, float, string)
//   f 0.016666668 16667                  a frame: its time step and its wall clock after the start
//   down 0 360 640                       pointer down, move, up, cancel: pointer id, x, y in frame pixels
//   key back                             back, space or enter
//   pause 1                              the application went to the background (1) or came back (0)
//   end 5321                             the run ended after that many frames (none after a crash)
//
// Events belong to the frame line above them. Fields are separated by one space; inside a
// field a backslash escapes itself, a space (\s), a tab (\t), a line break (\n, \r), and \e
// stands for an empty field. Numbers with a fraction are written so they read back exactly.
struct InputRecording {
    static constexpr std::string_view kFirstLine = "velmora-recording 1";

    std::string contentDigest;  // "fnv1a64 <16 hex digits>"
    int64_t startMicros = 0;
    uint64_t seed = 0;
    std::string adFill;
    size_t adFillLine = 0;  // its line, for an error about its value (read by the ad service)
    bool headless = false;
    std::vector<std::pair<std::string, std::string>> options;  // flag without dashes, value ("" for none)
    std::vector<std::pair<std::string, PreferencesStore::Value>> saves;
    std::vector<RecordedFrame> frames;
    std::optional<uint64_t> endFrames;

    // The header: every line before the first frame.
    std::string HeaderText() const;
    static std::string FrameLine(const RecordedFrame& frame);  // the "f" line alone
    static std::string EventLine(const RecordedEvent& event);
    static std::string EndLine(uint64_t frames);

    // Reads a whole recording. A damaged one gives nothing and `error` says what is wrong on
    // which line ("line 12: ..."). A last line without its line break is what a crash in the
    // middle of writing leaves, and is skipped. Lines may end in CR LF.
    static std::optional<InputRecording> Parse(std::string_view text, std::string& error);
    static std::optional<InputRecording> Read(const std::filesystem::path& file, std::string& error);

    // The digest of a content folder: every regular file's path inside it and bytes, in path
    // order. Empty when the folder cannot be read.
    static std::string DigestContent(const std::filesystem::path& folder);
};

}  // namespace platform
