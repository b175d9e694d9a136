/*
 * Turns UTF-8 bytes into code points and back, and builds validation, capitalising and trimming on
 * that. Decode alone judges whether a multi-byte sequence is well formed; Valid, UpperFirst and
 * Trim move by the byte count it returns and take 0 as the signal to stop. No state is kept
 * between calls.
 */
#include "platform/store/Utf8.h"

namespace platform {

// Each continuation byte shifts six more bits into c. For E2 82 AC the lead byte gives 2, then
// 0x82, then 0x20AC, and the result is 3. c may already hold a partial value when 0 is returned,
// so callers must test the length before using it.
size_t Utf8::Decode(std::string_view text, size_t pos, char32_t& c) {
    if (pos >= text.size()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    unsigned char b0 = byte(0);
    size_t length;
    // Smallest code point that needs this many bytes. C0 80 would decode to 0, which is below
    // 0x80, and is refused.
    char32_t min;
    if (b0 < 0x80) { c = b0; return 1; }
    if ((b0 & 0xE0) == 0xC0) { length = 2; c = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { length = 3; c = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { length = 4; c = b0 & 0x07; min = 0x10000; }
    else return 0;
    // Has to come before the loop, because byte() does not check its index: a sequence cut off by
    // the end of the text stops here.
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

// Expects a valid code point; the range is not checked here. 0x416 has two-byte form: 0xC0 | 0x10
// gives D0, and 0x80 | 0x16 gives 96.
void Utf8::Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool Utf8::Valid(std::string_view text) {
    char32_t c;
    for (size_t pos = 0; pos < text.size();) {
        // Plain ASCII needs no decoding.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        size_t n = Decode(text, pos, c);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

char32_t Utf8::ToUpper(char32_t c) {
    // Pairs where the upper-case letter sits on an even (or odd) code point and its lower case follows.
    auto evenUpper = [&](char32_t from, char32_t to) { return c >= from && c <= to && (c & 1) == 1; };
    // For runs where the capital is odd, so an even code point is the lower case: 0x013A becomes
    // 0x0139.
    auto oddUpper = [&](char32_t from, char32_t to) { return c >= from && c <= to && (c & 1) == 0; };

    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0xB5) return c;
    // Latin-1 Supplement
    if (c == 0xB5) return 0x039C;                                  // micro sign -> Greek capital mu
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;      // à..þ except ÷
    if (c == 0xFF) return 0x0178;                                  // ÿ -> Ÿ
    // Latin Extended-A
    if (evenUpper(0x0100, 0x012F) || evenUpper(0x0132, 0x0137) || evenUpper(0x014A, 0x0177)) return c - 1;
    if (c == 0x0131) return 'I';                                   // dotless i
    // 0x0138 and 0x0149 lie in none of these runs and come back unchanged.
    if (oddUpper(0x0139, 0x0148) || oddUpper(0x0179, 0x017E)) return c - 1;
    if (c == 0x017F) return 'S';                                   // long s
    // Cyrillic
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;               // а..я
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;               // ѐ..џ (ё -> Ё)
    if (evenUpper(0x0460, 0x0481) || evenUpper(0x048A, 0x04BF)) return c - 1;
    if (c == 0x04CF) return 0x04C0;                                // palochka
    // The palochka capital at 0x04C0 has its lower case at the far end, 0x04CF, so the pairs
    // between them start on odd code points.
    if (oddUpper(0x04C1, 0x04CE)) return c - 1;
    if (evenUpper(0x04D0, 0x04FF) || evenUpper(0x0500, 0x052F)) return c - 1;
    return c;
}

std::string Utf8::UpperFirst(std::string_view text) {
    char32_t c;
    size_t n = Decode(text, 0, c);
    if (n == 0) return std::string(text);
    char32_t upper = ToUpper(c);
    if (upper == c) return std::string(text);
    std::string out;
    out.reserve(text.size() + 1);
    Append(out, upper);
    out.append(text.substr(n));
    return out;
}

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace

// The result is a view into the caller's bytes and must not outlive them.
std::string_view Utf8::Trim(std::string_view text) {
    size_t begin = 0;
    char32_t c;
    while (begin < text.size()) {
        size_t n = Decode(text, begin, c);
        if (n == 0 || !IsSpace(c)) break;
        begin += n;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        size_t n = Decode(text, start, c);
        // The decoded length must reach exactly to end. For a trailing C2 A0, start steps back to
        // C2, Decode returns 2 and the space is dropped; a stray continuation byte fails the test
        // and ends the trimming.
        if (n != end - start || !IsSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace platform
