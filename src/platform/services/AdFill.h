#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether the desktop ad service has an ad when one is asked for: always, never, or a fraction
// of the requests drawn from a seeded sequence (the same seed gives the same answers everywhere).
//
// Text form (config files, flags, $VELMORA_AD_FILL): "always", "never", "<fraction>" or
// "<fraction>:<seed>", e.g. "0.25:7". Without a seed one is picked and logged, so a run can be
// repeated.
class AdFill {
public:
    enum class Mode { Always, Never, Fraction };

    static AdFill Always() { return AdFill(Mode::Always, 1.0, 0); }
    static AdFill Never() { return AdFill(Mode::Never, 0.0, 0); }
    // `fraction` is clamped to [0, 1].
    static AdFill Fraction(double fraction, uint64_t seed);

    // Nothing (and a reason in `error`) for text that is none of the forms above.
    static std::optional<AdFill> Parse(std::string_view text, std::string& error);
    // $VELMORA_AD_FILL when set and valid, otherwise `fallback` (an invalid value is logged).
    static AdFill FromEnvironment(const AdFill& fallback);

    // The answer for the next request.
    bool Next();

    Mode mode() const { return mode_; }
    double fraction() const { return fraction_; }
    uint64_t seed() const { return seed_; }
    std::string ToString() const;

private:
    AdFill(Mode mode, double fraction, uint64_t seed) : mode_(mode), fraction_(fraction), seed_(seed), state_(seed) {}

    Mode mode_;
    double fraction_;
    uint64_t seed_;
    uint64_t state_;
};

}  // namespace platform
