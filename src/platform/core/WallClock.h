#pragma once
#include <chrono>

namespace platform {

// UTC wall clock, injectable so tests can jump hours ahead.
class IWallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~IWallClock() = default;
    virtual TimePoint UtcNow() const = 0;
};

class SystemWallClock final : public IWallClock {
public:
    TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
};

class FakeWallClock final : public IWallClock {
public:
    explicit FakeWallClock(TimePoint start = TimePoint{std::chrono::hours(24 * 365 * 56)}) : now_(start) {}
    TimePoint UtcNow() const override { return now_; }
    void Set(TimePoint t) { now_ = t; }
    template <class D>
    void Advance(D d) { now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(d); }
private:
    TimePoint now_;
};

}  // namespace platform
