#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "foundation/StoredKeys.h"
#include "platform/core/WallClock.h"

// A countdown of whole periods that survives restarts: its start moment (UTC, from the engine's
// wall clock) and period are stored under the name of its key, and resuming from the store
// counts the periods that passed meanwhile, while the game was closed included. Each expiry
// raises Completed with the number of periods that completed at once, after the timer stopped.
//
// A stored record that cannot be read is logged once, dropped, and treated as nothing stored.
// Time never goes back for a timer: a clock set back counts as standing still until it passes
// the latest moment seen again, so setting it back and forward never pays early. A clock set
// forward and back again likewise holds the countdowns until real time catches up.
//
// Wiring: SetTimerKey before TrySetup.
class Timer : public platform::Component {
public:
    struct TimerData {
        std::string StartedTime;
        int32_t MinutesToComplete = 0;
        int32_t MaxOfflineCompletedCount = 0;
    };

    platform::Event<int> Completed;

    static constexpr std::string_view SEEN_KEY = StoredKeys::TimersClockSeen.name;

    void SetTimerKey(ConstantKeys::TimerKeys key) { _timerKey = key; }
    ConstantKeys::TimerKeys TimerKey() const { return _timerKey; }

    // Starts the countdown unless it runs; a stored countdown takes precedence over the arguments.
    void TrySetup(int minutes, int maxOfflineCompletedCount);
    // Stops the countdown and deletes its stored record.
    void EndTimer();
    // The remaining time in a custom duration format: "hh", "mm", "ss" (two digits), "h", "m",
    // "s", "d" (days); a backslash escapes the next character, 'quoted' text is literal, anything
    // else stands as it is.
    std::string GetRemainingTime(std::string_view format) const;
    bool IsRunning() const { return _isRunning; }
    float RemainingSeconds() const { return static_cast<float>(_remainingSeconds); }
    const std::optional<TimerData>& RunningData() const { return _runningTimerData; }

    // The stored record: compact JSON of the three members in order.
    static std::string ToJson(const TimerData& data);
    // Nothing (and `problem` says why) when the text is not such a record.
    static std::optional<TimerData> FromJson(std::string_view text, std::string& problem);
    // UTC date and time with whole seconds, "2026-12-24T23:05:00Z".
    static std::string FormatUtc(platform::IWallClock::TimePoint time);
    static std::optional<platform::IWallClock::TimePoint> ParseUtc(std::string_view text);
    static std::string FormatDuration(double seconds, std::string_view format);
    // A signed span of whole seconds as [-][Nd ]hh:mm:ss.
    static std::string FormatSpan(int64_t seconds);

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::string KeyName() const;
    bool TryLoad();
    void SetupNew(int minutes, int maxOfflineCompletedCount);
    void CalculatePastedTime();
    void Complete(int completedTimes);
    void Save();
    static platform::IWallClock::TimePoint WallNow();
    // The wall clock, but never earlier than the latest moment any timer saw (kept in the store
    // under SEEN_KEY) plus the real time run since: a clock set back does not move time back,
    // so no countdown pays faster than real time allows.
    platform::IWallClock::TimePoint Now();
    void RaiseSeen(platform::IWallClock::TimePoint moment);

    ConstantKeys::TimerKeys _timerKey = ConstantKeys::TimerKeys::TicketsTimer;
    std::optional<TimerData> _runningTimerData;
    bool _isRunning = false;
    // Kept in double: a float loses seconds over hours of frame-sized steps.
    double _remainingSeconds = -1;
    std::optional<platform::IWallClock::TimePoint> _seen;  // the latest moment this run knows of
    double _seenAt = 0;                                    // the real time of this run it was taken at
};
