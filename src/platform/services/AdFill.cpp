/*
 * Answers ad requests by a fixed policy or from a seeded pseudo-random sequence, and converts that
 * policy to and from text. Parse turns text into one of the factories' results, and
 * FromEnvironment puts Parse in front of a caller's fallback. Next advances state_ in fraction
 * mode, while seed_ keeps the starting value, so that ToString can write a setting that starts the
 * same sequence again.
 */
#include "platform/services/AdFill.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/core/Compat.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

AdFill AdFill::Fraction(double fraction, uint64_t seed) {
    // Negated because NaN fails each comparison: a plain "fraction < 0.0" would let it through to
    // std::min, which would hand it back.
    if (!(fraction >= 0.0)) fraction = 0.0;  // NaN too
    return AdFill(Mode::Fraction, std::min(fraction, 1.0), seed);
}

std::optional<AdFill> AdFill::Parse(std::string_view text, std::string& error) {
    const std::string lower = Lower(Trim(text));
    if (lower == "always") return Always();
    if (lower == "never") return Never();

    std::string_view rest = lower;
    // Without a colon find gives npos and substr takes the whole text. "0.25:7" splits into "0.25"
    // here and "7" below.
    std::string_view fractionText = rest.substr(0, rest.find(':'));
    // strtod is locale-bound; from_chars is not.
    double fraction = 0;
    auto [end, ec] = compat::from_chars(fractionText.data(), fractionText.data() + fractionText.size(), fraction);
    // The number must use up its whole text, so "0.5x" is refused although "0.5" parses.
    if (fractionText.empty() || ec != std::errc() || end != fractionText.data() + fractionText.size()) {
        error = "ad fill '" + std::string(text) + "' is not always, never, <fraction> or <fraction>:<seed>";
        return std::nullopt;
    }
    // Text out of range is refused, where Fraction would clamp it: "1.5" is an error, not 1.
    if (!(fraction >= 0.0 && fraction <= 1.0)) {
        error = "ad fill fraction '" + std::string(fractionText) + "' is outside 0..1";
        return std::nullopt;
    }
    uint64_t seed = 0;
    if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        std::string_view seedText = rest.substr(colon + 1);
        auto [seedEnd, seedEc] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
        if (seedText.empty() || seedEc != std::errc() || seedEnd != seedText.data() + seedText.size()) {
            error = "ad fill seed '" + std::string(seedText) + "' is not a whole number";
            return std::nullopt;
        }
    } else {
        // One draw fills 32 bits, so two make up the 64-bit seed. The cast has to come before the
        // shift, which a 32-bit value could not take.
        seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
        Log::Info("Ad fill " + std::string(fractionText) + " uses seed " + std::to_string(seed));
    }
    return Fraction(fraction, seed);
}

AdFill AdFill::FromEnvironment(const AdFill& fallback) {
    const char* value = std::getenv("VELMORA_AD_FILL");
    // A variable set to empty text counts as unset and logs nothing.
    if (!value || !*value) return fallback;
    std::string error;
    if (auto fill = Parse(value, error)) return *fill;
    Log::Error("VELMORA_AD_FILL ignored: " + error);
    return fallback;
}

bool AdFill::Next() {
    switch (mode_) {
        case Mode::Always: return true;
        case Mode::Never: return false;
        case Mode::Fraction: break;
    }
    // splitmix64: fixed arithmetic, so the sequence is the same on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly, so u never rounds up to 1: fraction 1 answers true
    // each time and fraction 0 false.
    const double u = static_cast<double>(z >> 11) * 0x1.0p-53;  // [0, 1)
    return u < fraction_;
}

std::string AdFill::ToString() const {
    switch (mode_) {
        case Mode::Always: return "always";
        case Mode::Never: return "never";
        case Mode::Fraction: break;
    }
    char buffer[32];
    auto [end, ec] = compat::to_chars(buffer, buffer + sizeof buffer, fraction_);
    (void)ec;
    // Writes seed_, not the advanced state_, so the text is the same however many answers were
    // drawn.
    return std::string(buffer, end) + ":" + std::to_string(seed_);
}

}  // namespace platform
