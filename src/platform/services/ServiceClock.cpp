/*
 * Supplies the current time and formats it as UTC text; both formatters share one split into
 * calendar date and time of day.
 */
#include "platform/services/ServiceClock.h"

#include <cstdio>

#include "platform/core/Engine.h"

namespace platform {

namespace {
struct Parts {
    int year;
    unsigned month, day;
    long hours, minutes, seconds, millis;
};
Parts Split(ServiceClock::TimePoint t) {
    using namespace std::chrono;
    // floor rounds towards earlier times, so the remainder stays non-negative before 1970: one
    // millisecond before the epoch gives 1969-12-31 and 86399999 ms, which prints as 23:59:59.999.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const auto ms = duration_cast<milliseconds>(t - day).count();
    // For example, 45005250 ms gives 12 hours, 750 % 60 = 30 minutes, 45005 % 60 = 5 seconds and
    // 250 ms.
    return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()),
            long(ms / 3600000), long(ms / 60000 % 60), long(ms / 1000 % 60), long(ms % 1000)};
}
}  // namespace

ServiceClock::TimePoint ServiceClock::Now() {
    if (Engine* engine = Engine::CurrentOrNull()) return engine->wallClock().UtcNow();
    return std::chrono::system_clock::now();
}

std::string ServiceClock::Iso8601(TimePoint t) {
    const Parts p = Split(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", p.year, p.month, p.day, p.hours,
                  p.minutes, p.seconds, p.millis);
    return text;
}

std::string ServiceClock::Compact(TimePoint t) {
    const Parts p = Split(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02ld%02ld%02ldZ", p.year, p.month, p.day, p.hours, p.minutes,
                  p.seconds);
    return text;
}

}  // namespace platform
