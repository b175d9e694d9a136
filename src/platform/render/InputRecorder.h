#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/WallClock.h"
#include "platform/render/Input.h"
#include "platform/render/InputRecording.h"

namespace platform {

// Writes a run's inputs to a file as they come (the format is InputRecording's): each frame's
// time step and wall clock, and what the device hands to the game in it. Every line is flushed
// as it is written, so a run that crashes leaves a file that replays up to the crash.
// Register it with Engine::AddHooks before any other hooks, so the frame is written and the
// clock set before anything reads them; give it to Application::SetDeviceListener.
class InputRecorder final : public IFrameHooks, public IDeviceInputListener {
public:
    // The game reads clock(): `source`'s time at the start of each frame, to the microsecond,
    // so a replay gives back exactly what the run saw.
    explicit InputRecorder(std::shared_ptr<IWallClock> source);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    std::shared_ptr<IWallClock> clock() const { return clock_; }
    int64_t startMicros() const { return startMicros_; }

    // Opens `file` and writes `header` (InputRecording::HeaderText); false, with `error`, when
    // the file cannot be written. Frames are written from then on.
    bool Begin(const std::filesystem::path& file, const InputRecording& header, std::string& error);
    // Runs at the start of each frame's input phase, once the frame is written: the app settles
    // its service threads here, so what they report lands in the same frame on a replay.
    void SetBeforeInput(std::function<void()> settle) { settle_ = std::move(settle); }
    // Writes the end line: the run ended after the frames recorded so far.
    void Finish();
    uint64_t frames() const { return frames_; }

    void PollInput() override;
    void DevicePointer(const PointerEvent& event) override;
    void DeviceKey(Key key) override;
    void DevicePause(bool paused) override;

private:
    void Write(const std::string& line);

    std::shared_ptr<IWallClock> source_;
    std::shared_ptr<FakeWallClock> clock_;
    int64_t startMicros_ = 0;
    std::function<void()> settle_;
    std::FILE* file_ = nullptr;
    uint64_t frames_ = 0;
    bool finished_ = false;
};

// Plays a recording back: the engine takes its steps from NextStep (EngineConfig::stepSource)
// and its wall clock from clock(); each frame's recorded events are queued (pointers, keys) or
// applied (pauses) in the input phase. Register it with Engine::AddHooks before any other hooks.
class InputReplayer final : public IFrameHooks {
public:
    explicit InputReplayer(InputRecording recording);

    std::shared_ptr<IWallClock> clock() const { return clock_; }
    const InputRecording& recording() const { return recording_; }
    // The next recorded frame's step; its wall clock is set with it. Past the last frame, a
    // sixtieth of a second and the clock stays.
    float NextStep();
    void SetBeforeInput(std::function<void()> settle) { settle_ = std::move(settle); }

    void PollInput() override;

private:
    InputRecording recording_;
    std::shared_ptr<FakeWallClock> clock_;
    std::function<void()> settle_;
    size_t next_ = 0;                // the frame NextStep gives next
    const RecordedFrame* current_ = nullptr;  // this frame's; none past the last one
};

}  // namespace platform
