/*
 * Records a run's input to a file and plays such a recording back. The recorder writes a frame
 * line in PollInput and then event lines as the device reports them, so an event belongs to the
 * frame line above it. The replayer goes the other way: NextStep selects a frame and sets the
 * clock, then PollInput delivers that frame's events. Both give the game a settable clock that
 * moves once per frame.
 */
#include "platform/render/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

namespace {
using Micros = std::chrono::microseconds;

// Rounding down before the clock is set makes the time the game sees equal to the one the file can
// hold.
IWallClock::TimePoint ToMicros(IWallClock::TimePoint t) { return std::chrono::floor<Micros>(t); }
int64_t MicrosOf(IWallClock::TimePoint t) { return std::chrono::duration_cast<Micros>(t.time_since_epoch()).count(); }
IWallClock::TimePoint FromMicros(int64_t micros) { return IWallClock::TimePoint(Micros(micros)); }
}  // namespace

// The source must not be null. It is moved into its member first, and the clock is then built from
// that member, so their declaration order matters.
InputRecorder::InputRecorder(std::shared_ptr<IWallClock> source)
    : source_(std::move(source)), clock_(std::make_shared<FakeWallClock>(ToMicros(source_->UtcNow()))) {
    startMicros_ = MicrosOf(clock_->UtcNow());
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

bool InputRecorder::Begin(const std::filesystem::path& file, const InputRecording& header, std::string& error) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    Write(header.HeaderText());
    // Write returns nothing, so the stream's error flag tells whether the header got through; the
    // flush in Write makes a failure show up here.
    if (std::ferror(file_)) {
        error = "the file cannot be written";
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

void InputRecorder::Write(const std::string& line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void InputRecorder::Finish() {
    if (finished_) return;
    // Guards against a second end line, after which Parse would refuse the file.
    finished_ = true;
    Write(InputRecording::EndLine(frames_));
    if (file_ && std::ferror(file_)) Log::Warning("Recording: the file could not be written whole");
}

void InputRecorder::PollInput() {
    clock_->Set(ToMicros(source_->UtcNow()));
    ++frames_;
    RecordedFrame frame;
    if (const Engine* engine = Engine::CurrentOrNull()) frame.step = engine->unscaledDeltaTime();
    // Stored as an offset: a start of 1000000 and a current time of 1016667 give 16667.
    frame.clockMicros = MicrosOf(clock_->UtcNow()) - startMicros_;
    Write(InputRecording::FrameLine(frame));
    // Comes after the frame line, so any event reported while settling is written below it.
    if (settle_) settle_();
}

void InputRecorder::DevicePointer(const PointerEvent& event) { Write(InputRecording::EventLine(RecordedEvent::Of(event))); }
void InputRecorder::DeviceKey(Key key) { Write(InputRecording::EventLine(RecordedEvent::Of(key))); }
void InputRecorder::DevicePause(bool paused) { Write(InputRecording::EventLine(RecordedEvent::Pause(paused))); }

InputReplayer::InputReplayer(InputRecording recording)
    : recording_(std::move(recording)), clock_(std::make_shared<FakeWallClock>(FromMicros(recording_.startMicros))) {}

float InputReplayer::NextStep() {
    if (next_ >= recording_.frames.size()) {
        // With no current frame, PollInput delivers nothing.
        current_ = nullptr;
        return 1.0f / 60.0f;
    }
    current_ = &recording_.frames[next_++];
    // Undoes the recorder's subtraction, giving back the absolute time.
    clock_->Set(FromMicros(recording_.startMicros + current_->clockMicros));
    return current_->step;
}

void InputReplayer::PollInput() {
    // Runs before the recorded events, as in the recorder, and also past the last frame.
    if (settle_) settle_();
    if (!current_) return;
    for (const RecordedEvent& e : current_->events) {
        switch (e.kind) {
            // Pointers and keys wait in Input's queues until ProcessFrame, while a pause acts on
            // the engine at once.
            case RecordedEvent::Kind::Pointer: Input::Queue(e.pointer); break;
            case RecordedEvent::Kind::Key: Input::QueueKey(e.key); break;
            case RecordedEvent::Kind::Pause:
                if (Engine* engine = Engine::CurrentOrNull()) engine->SetApplicationPaused(e.paused);
                break;
        }
    }
}

}  // namespace platform
