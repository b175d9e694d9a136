/*
 * Runs a countdown whose start moment is stored as JSON, so that a restart can work out how many
 * periods went by. TrySetup resumes the stored record or writes a new one, and Update then counts
 * the remaining seconds down by frame time. Loading and re-enabling recompute them from the clock
 * instead. Expiry goes through Complete, which clears the state before raising the event. Timers
 * share one stored latest moment, which keeps their time from running backwards.
 */
#include "economy/Timer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "foundation/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/Json.h"
#include "platform/store/PlayerPrefs.h"

using platform::PlayerPrefs;
using TimePoint = platform::IWallClock::TimePoint;

namespace {
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

std::string TwoDigits(int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(v));
    return text;
}
}  // namespace

std::string Timer::FormatSpan(int64_t seconds) {
    // Whole days are written out: a span of ten years is not twelve hours.
    const int64_t whole = seconds < 0 ? -seconds : seconds;
    // A span of 93784 seconds is 1 day and 7384 seconds, written as "1d 02:03:04".
    const int64_t days = whole / kSecondsPerDay, rest = whole % kSecondsPerDay;
    return std::string(seconds < 0 ? "-" : "") + (days > 0 ? std::to_string(days) + "d " : "") +
           TwoDigits(rest / 3600) + ":" + TwoDigits(rest / 60 % 60) + ":" + TwoDigits(rest % 60);
}

TimePoint Timer::WallNow() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->wallClock().UtcNow() : std::chrono::system_clock::now();
}

TimePoint Timer::Now() {
    TimePoint now = WallNow();
    const double real = platform::Time::unscaledTime();
    if (_seen) {
        // If 12:00 was seen 600 real seconds ago and the wall clock now says 11:00, the result is
        // 12:10.
        const auto run = std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(real - _seenAt));
        now = std::max(now, *_seen + run);
    }
    // A new run has no _seen yet, and another timer may have seen a later moment; the stored one
    // covers both. Text that does not parse is ignored.
    if (std::optional<TimePoint> stored = ParseUtc(PlayerPrefs::GetString(SEEN_KEY))) now = std::max(now, *stored);
    RaiseSeen(now);
    return now;
}

void Timer::RaiseSeen(TimePoint moment) {
    _seen = moment;
    _seenAt = platform::Time::unscaledTime();
    const std::string text = FormatUtc(moment);
    const std::optional<TimePoint> stored = ParseUtc(PlayerPrefs::GetString(SEEN_KEY));
    // The stored text has whole seconds, so the moment is floored before comparing; otherwise its
    // fraction would look later and repeated calls within one second would each write. An earlier
    // moment never replaces a later stored one.
    if (!stored || *stored < std::chrono::floor<std::chrono::seconds>(moment)) PlayerPrefs::SetString(SEEN_KEY, text);
}

std::string Timer::KeyName() const { return StoredKeys::RunningTimer.For(ConstantKeys::NameOf(_timerKey)); }

std::string Timer::FormatUtc(TimePoint time) {
    using namespace std::chrono;
    // Floor, unlike a cast, also rounds down before 1970, which keeps the time of day below from
    // going negative.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), static_cast<long long>(clock.hours().count()),
                  static_cast<long long>(clock.minutes().count()), static_cast<long long>(clock.seconds().count()));
    return text;
}

std::optional<TimePoint> Timer::ParseUtc(std::string_view text) {
    using namespace std::chrono;
    // Exactly YYYY-MM-DDTHH:MM:SSZ.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto number = [&](size_t at, size_t length, int& out) {
        out = 0;
        for (size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi) ||
        !number(17, 2, s))
        return std::nullopt;
    // The digits alone would let 30 February through; ok() refuses it.
    const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return TimePoint{sys_days{date}} + hours{h} + minutes{mi} + seconds{s};
}

std::string Timer::FormatDuration(double seconds, std::string_view format) {
    const int64_t ms = static_cast<int64_t>(seconds * 1000.0);
    const int64_t whole = std::llabs(ms) / 1000;
    // Each unit is what the larger ones leave over: 90061 seconds give 1 day, 1 hour, 1 minute and
    // 1 second. The sign is already gone, so a negative duration prints as its magnitude.
    const int64_t d = whole / kSecondsPerDay, h = whole / 3600 % 24, m = whole / 60 % 60, s = whole % 60;
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Letters are taken in pairs, so "hhh" at 5 hours prints "05" and then "5". A run of d is
        // one unpadded number.
        const bool doubled = i + 1 < format.size() && format[i + 1] == c;
        if (c == '\\' && i + 1 < format.size()) {
            out += format[++i];
        } else if (c == '\'') {
            while (++i < format.size() && format[i] != '\'') out += format[i];
        } else if (c == 'h' || c == 'm' || c == 's') {
            const int64_t v = c == 'h' ? h : c == 'm' ? m : s;
            out += doubled ? TwoDigits(v) : std::to_string(v);
            if (doubled) ++i;
        } else if (c == 'd') {
            out += std::to_string(d);
            while (i + 1 < format.size() && format[i + 1] == 'd') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Timer::ToJson(const TimerData& data) {
    platform::Json json = platform::Json::object();
    json["StartedTime"] = data.StartedTime;
    json["MinutesToComplete"] = data.MinutesToComplete;
    json["MaxOfflineCompletedCount"] = data.MaxOfflineCompletedCount;
    // An indent of -1 keeps the text on one line, and the replace handler substitutes invalid
    // UTF-8 where the default would throw.
    return json.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

std::optional<Timer::TimerData> Timer::FromJson(std::string_view text, std::string& problem) {
    platform::Json json = platform::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    TimerData data;
    auto whole = [&](const char* member, int32_t& out) {
        auto it = json.find(member);
        if (it == json.end() || !it->is_number_integer()) {
            problem = std::string(member) + " is missing or not a whole number";
            return false;
        }
        // Read as 64 bits so that the range test sees the value before it is narrowed; the upper
        // limit is 527040 minutes.
        const int64_t v = it->get<int64_t>();
        // A period or cap of more than a year of minutes is no record the game wrote.
        if (v < 0 || v > 366 * 24 * 60) {
            problem = std::string(member) + " is out of range";
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    };
    auto started = json.find("StartedTime");
    if (started == json.end() || !started->is_string()) {
        problem = "StartedTime is missing or not a string";
        return std::nullopt;
    }
    data.StartedTime = started->get<std::string>();
    if (!ParseUtc(data.StartedTime)) {
        problem = "StartedTime \"" + data.StartedTime + "\" is not a UTC date and time";
        return std::nullopt;
    }
    if (!whole("MinutesToComplete", data.MinutesToComplete) ||
        !whole("MaxOfflineCompletedCount", data.MaxOfflineCompletedCount))
        return std::nullopt;
    return data;
}

void Timer::TrySetup(int minutes, int maxOfflineCompletedCount) {
    if (_isRunning) {
        platform::Log::Info(KeyName() + " is already running");
        return;
    }
    // TryLoad also returns true when the stored countdown had already run out and Completed was
    // raised inside it. No new countdown is written here in that case: a handler that wants one
    // calls TrySetup itself, as Wallet does while tickets are below the cap.
    if (!TryLoad()) SetupNew(minutes, maxOfflineCompletedCount);
    _isRunning = true;
}

bool Timer::TryLoad() {
    const std::string key = KeyName();
    if (!PlayerPrefs::HasKey(key)) return false;
    const std::string text = PlayerPrefs::GetString(key);
    std::string problem;
    std::optional<TimerData> data = FromJson(text, problem);
    if (!data) {
        // Deleted at once, so the same record is never reported again.
        platform::Log::Error("Timer " + key + ": the stored countdown cannot be read (" + problem +
                             "); it is dropped and a new one starts");
        PlayerPrefs::DeleteKey(key);
        return false;
    }
    _runningTimerData = *data;
    CalculatePastedTime();
    return true;
}

void Timer::SetupNew(int minutes, int maxOfflineCompletedCount) {
    platform::Log::Info(KeyName() + " setup new timer");
    // The start comes from Now, not from the raw wall clock, so a clock set back cannot date it
    // before moments already seen.
    _runningTimerData = TimerData{FormatUtc(Now()), minutes, maxOfflineCompletedCount};
    _remainingSeconds = double(minutes) * 60.0;
    Save();
}

void Timer::CalculatePastedTime() {
    if (!_runningTimerData) return;
    TimerData& data = *_runningTimerData;
    const TimePoint now = Now();
    const TimePoint started = ParseUtc(data.StartedTime).value_or(now);
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
    const int64_t period = int64_t(data.MinutesToComplete) * 60;
    // With a period of 120 minutes, 250 elapsed minutes make 2 completed periods, and the 10 left
    // over are not carried into the next countdown. A period of 0 would divide by zero; it counts
    // as none completed here, and Update then completes it once.
    const int64_t completed = period == 0 ? 0 : elapsed / period;
    platform::Log::Info(KeyName() + " loading offline past time " + FormatSpan(elapsed) +
                        " offline completed times: " + std::to_string(completed));
    if (completed > 0) {
        Complete(static_cast<int>(std::clamp<int64_t>(completed, 0, data.MaxOfflineCompletedCount)));
        return;
    }
    if (elapsed < 0) {
        // The start lies ahead (a record from before the clock went back): the clock has been
        // there, so time counts on from the start, and the period runs out no sooner than it.
        RaiseSeen(started);
        PlayerPrefs::Save();
        _remainingSeconds = double(period);
        return;
    }
    _remainingSeconds = double(period - elapsed);
}

void Timer::OnEnable() {
    // The clock replaces whatever Update had counted so far, and a countdown that has run out
    // meanwhile completes here.
    if (_isRunning && _runningTimerData) CalculatePastedTime();
}

void Timer::Update() {
    if (!_isRunning) return;
    // The test comes before the subtraction, so the Update call that reaches zero does not
    // complete the timer; the next one does. However far below zero a long frame goes, that counts
    // as one period.
    if (_remainingSeconds > 0) {
        _remainingSeconds -= platform::Time::unscaledDeltaTime();
    } else if (_runningTimerData) {
        Complete(1);
    } else {
        // Reached when the countdown ended inside TrySetup and no handler started another: the
        // running flag was then set with no data behind it.
        _isRunning = false;
    }
}

void Timer::Complete(int completedTimes) {
    platform::Log::Info(KeyName() + " timer completed times :" + std::to_string(completedTimes));
    // The timer must be stopped before the event, because a handler may call TrySetup. In the
    // other order that call would find the timer still running and return, and EndTimer would then
    // leave nothing counting.
    EndTimer();
    Completed.Raise(completedTimes);
}

void Timer::EndTimer() {
    platform::Log::Info(KeyName() + " stopped.");
    _runningTimerData.reset();
    _isRunning = false;
    _remainingSeconds = 0;
    PlayerPrefs::DeleteKey(KeyName());
}

void Timer::Save() {
    if (!_runningTimerData) return;
    PlayerPrefs::SetString(KeyName(), ToJson(*_runningTimerData));
    // This flushes the whole preferences store, so values other classes have set by then are
    // written along with the record.
    PlayerPrefs::Save();
}

std::string Timer::GetRemainingTime(std::string_view format) const {
    // The field starts at -1 and can dip below zero before expiry is handled; without the limit
    // the magnitude would be shown.
    return FormatDuration(std::max(0.0, _remainingSeconds), format);
}
