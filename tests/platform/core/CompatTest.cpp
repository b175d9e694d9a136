/*
 * Compares the project's own conversions between floating-point numbers and text with
 * std::from_chars and std::to_chars. Reading must match the standard in error code, stopping
 * position and value, for doubles and floats alike. Writing may choose another layout, so it is
 * judged by whether the text reads back as the same number and by how many significant digits it
 * spends.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Compat.h"

using namespace platform;

namespace {

// The browser build reads and writes floating-point numbers through compat::detail; the native
// standard library is the reference it must agree with, text for text.
TEST(CompatTest, ReadingNumbersAgreesWithTheStandardLibrary) {
    // Besides plain numbers, the list holds texts that are valid only in part, such as "123abc",
    // which stops at the "a", and "1e+", where the number is just the "1". It also has forms
    // from_chars rejects, like a leading plus or space, and magnitudes beyond a double in both
    // directions.
    const std::vector<std::string> texts = {
        "0", "-0", "1", "0.1", "-2.5", "3.14159265358979323846", "1e10", "1E-7", "2.5e+3", ".5", "5.",
        "123abc", "7,5", "1e", "1e+", "-", "", "+1", " 1", "abc", "0x1p3", "-0x10", "inf", "-Infinity", "nan",
        "1e400", "-1e400", "1e-400", "179769313486231570000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000.5"};
    for (const std::string& text : texts) {
        SCOPED_TRACE("\"" + text + "\"");
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // Both start from a value none of the texts spell, so a write on failure shows up.
        double expected = -42, actual = -42;
        const auto want = std::from_chars(first, last, expected);
        const auto got = compat::detail::FloatFromChars(first, last, actual);
        EXPECT_EQ(got.ec, want.ec);
        // Each pointer is turned into an offset, which shows how many characters were consumed and
        // reads clearly when a comparison fails.
        EXPECT_EQ(got.ptr - first, want.ptr - first);
        if (want.ec == std::errc()) {
            // NaN compares unequal even to itself, so it needs its own check.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual));
            } else {
                EXPECT_EQ(actual, expected);
            }
        } else {
            EXPECT_EQ(actual, -42) << "a failed read leaves the value alone";
        }
        float expectedFloat = -42, actualFloat = -42;
        const auto wantFloat = std::from_chars(first, last, expectedFloat);
        const auto gotFloat = compat::detail::FloatFromChars(first, last, actualFloat);
        EXPECT_EQ(gotFloat.ec, wantFloat.ec);
        EXPECT_EQ(gotFloat.ptr - first, wantFloat.ptr - first);
        if (wantFloat.ec == std::errc() && !std::isnan(expectedFloat)) {
            EXPECT_EQ(actualFloat, expectedFloat);
        }
    }
}

// Written numbers read back as the same value, with no more digits than the standard's
// shortest form needs.
TEST(CompatTest, WritingNumbersGivesTheShortestTextThatReadsBack) {
    const std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 1.0 / 3, -2.5, 1e21, 1e-7, 123456789.125, 0.30000000000000004,
                                        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::infinity()};
    // Counts significant digits, leaving out the sign, point, leading zeros and exponent: "0.1"
    // and "1e-7" count 1, "123456789.125" counts 12. Without an exponent the search yields npos
    // and substr takes the whole text.
    auto digits = [](std::string_view text) {
        const auto exponent = text.find_first_of("eE");
        int count = 0;
        bool leading = true;
        for (char c : text.substr(0, exponent)) {
            if (c < '0' || c > '9') continue;
            if (leading && c == '0') continue;
            leading = false;
            ++count;
        }
        return count;
    };
    for (double value : values) {
        SCOPED_TRACE(value);
        char want[64], got[64];
        const auto w = std::to_chars(want, want + sizeof want, value);
        const auto g = compat::detail::FloatToChars(got, got + sizeof got, value);
        ASSERT_EQ(g.ec, std::errc());
        const std::string text(got, g.ptr);
        double back = 0;
        compat::detail::FloatFromChars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
        // -0.0 equals 0.0, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
        EXPECT_LE(digits(text), digits(std::string_view(want, size_t(w.ptr - want)))) << text;

        // A float needs fewer digits than the double it came from, so its overload is checked
        // through its own round trip.
        const float single = static_cast<float>(value);
        const auto gs = compat::detail::FloatToChars(got, got + sizeof got, single);
        ASSERT_EQ(gs.ec, std::errc());
        float singleBack = 0;
        compat::detail::FloatFromChars(got, gs.ptr, singleBack);
        EXPECT_EQ(singleBack, single) << std::string(got, gs.ptr);
    }
    char small[3];
    // 0.125 needs three digits and a point, which cannot fit in three characters; the writer must
    // report that instead of cutting the number short.
    EXPECT_EQ(compat::detail::FloatToChars(small, small + sizeof small, 0.125).ec, std::errc::value_too_large);
}

}  // namespace
