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

// The system clock moved by a fixed amount (trying offline time by hand); the system clock
// itself is untouched.
class OffsetWallClock final : public IWallClock {
public:
    explicit OffsetWallClock(std::chrono::system_clock::duration offset) : offset_(offset) {}
    TimePoint UtcNow() const override { return std::chrono::system_clock::now() + offset_; }
private:
    std::chrono::system_clock::duration offset_;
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
