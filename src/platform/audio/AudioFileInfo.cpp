/*
 * Finds a sound file's length, sample rate and channel count from its headers, without decoding
 * samples. Read loads up to 64 KiB from each end of the file and hands both pieces to Parse, which
 * picks the WAV or OGG parser by the first four bytes. A WAV is settled from the head alone, while
 * an OGG takes its format from the head and its length from the tail. A refusal comes back as a
 * value with its error text set, built by Fail.
 */
#include "platform/audio/AudioFileInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

// WAV chunks before the samples and an OGG file's last page both fit well inside this.
constexpr uint64_t kHeadBytes = 64u << 10;
constexpr uint64_t kTailBytes = 64u << 10;

// Little-endian reads built byte by byte, so neither alignment nor host byte order matters: 0x44
// 0xAC gives 44100. The uint8_t casts stop bytes above 127 from sign-extending. Nothing is
// bounds-checked here; callers test the range first.
uint32_t U16(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
uint64_t U64(std::string_view b, size_t at) { return uint64_t(U32(b, at)) | uint64_t(U32(b, at + 4)) << 32; }

AudioFileInfo Fail(const char* why) {
    AudioFileInfo info;
    info.error = why;
    return info;
}

AudioFileInfo ParseWav(std::string_view head, uint64_t size) {
    if (head.size() < 12 || head.substr(8, 4) != "WAVE") return Fail("not a WAV file");
    uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0;
    uint64_t factFrames = 0;
    bool haveFormat = false;
    size_t at = 12;
    // Walks the chunks by their declared lengths. Running off the head before a "data" chunk turns
    // up ends in the error below the loop.
    while (at + 8 <= head.size()) {
        std::string_view id = head.substr(at, 4);
        const uint64_t length = U32(head, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (length < 16 || body + 16 > head.size()) return Fail("the WAV format is cut short");
            format = U16(head, body);
            channels = U16(head, body + 2);
            rate = U32(head, body + 4);
            byteRate = U32(head, body + 8);
            blockAlign = U16(head, body + 12);
            // 0xFFFE is the extensible format, whose actual format code is in the first two bytes
            // of the sub-format field at offset 24.
            if (format == 0xFFFE && length >= 40 && body + 26 <= head.size()) format = U16(head, body + 24);
            haveFormat = true;
        } else if (id == "fact" && length >= 4 && body + 4 <= head.size()) {
            factFrames = U32(head, body);
        } else if (id == "data") {
            if (!haveFormat) return Fail("the WAV samples come before their format");
            // Rate and block size are divisors below, so zeros must be turned away first.
            if (channels == 0 || rate == 0 || blockAlign == 0) return Fail("the WAV format is not usable");
            // A file cut short plays what it has.
            const uint64_t bytes = std::min<uint64_t>(length, size > body ? size - body : 0);
            AudioFileInfo info;
            info.sampleRate = int(rate);
            info.channels = int(channels);
            // PCM (1) and float (3) have frames of fixed size: 176400 bytes at 4 bytes a frame and
            // 44100 Hz last 1 s, and the integer division drops a partial last frame. Other
            // formats rely on the frame count from "fact", or failing that on the average byte
            // rate.
            if (format == 1 || format == 3) info.seconds = double(bytes / blockAlign) / rate;
            else if (factFrames) info.seconds = double(factFrames) / rate;
            else if (byteRate) info.seconds = double(bytes) / byteRate;
            else return Fail("the WAV length cannot be told");
            return info;
        }
        // Chunks are padded to an even size that the length leaves out: a length of 5 advances by
        // 6.
        at = body + length + (length & 1);
    }
    return Fail("the WAV file has no samples");
}

struct OggPage {
    uint8_t type = 0;
    int64_t granule = 0;
    uint32_t serial = 0;
    size_t data = 0, dataLength = 0;  // offsets into the bytes given
};

// A page header at `at`, its segment table complete within `b`.
bool PageAt(std::string_view b, size_t at, OggPage& page) {
    if (at + 27 > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return false;
    const size_t segments = uint8_t(b[at + 26]);
    if (at + 27 + segments > b.size()) return false;
    page.type = uint8_t(b[at + 5]);
    page.granule = int64_t(U64(b, at + 6));
    page.serial = U32(b, at + 14);
    page.data = at + 27 + segments;
    page.dataLength = 0;
    // The page's data length is the sum of its segment sizes, so 255, 255 and 10 make 520. That
    // data may run past the end of `b`, so users of it must clamp, as ParseOgg does.
    for (size_t i = 0; i < segments; ++i) page.dataLength += uint8_t(b[at + 27 + i]);
    return true;
}

AudioFileInfo ParseOgg(std::string_view head, std::string_view tail) {
    OggPage first;
    // Flag 0x02 marks the first page of a stream, the one that holds the codec's identification
    // header.
    if (!PageAt(head, 0, first) || !(first.type & 0x02)) return Fail("not an OGG file");
    std::string_view packet = head.substr(first.data, std::min(first.dataLength, head.size() - first.data));
    AudioFileInfo info;
    uint32_t rate = 0;
    int64_t skip = 0;
    if (packet.size() >= 16 && packet.substr(0, 7) == "\x01vorbis") {
        info.channels = uint8_t(packet[11]);
        rate = U32(packet, 12);
        info.sampleRate = int(rate);
    } else if (packet.size() >= 16 && packet.substr(0, 8) == "OpusHead") {
        info.channels = uint8_t(packet[9]);
        // Samples the decoder discards at the start are still counted in the granule: 96312 with a
        // skip of 312 leaves 96000, or 2 s.
        skip = U16(packet, 10);
        rate = 48000;  // Opus counts its granules at 48 kHz whatever the input was
        info.sampleRate = int(U32(packet, 12));
    } else {
        return Fail("the OGG file holds neither Vorbis nor Opus");
    }
    if (info.channels == 0 || rate == 0) return Fail("the OGG stream format is not usable");
    // The stream's last page carries its total sample count.
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; at-- > 0;) {
        // The scan starts at the last offset where a 27-byte page header fits and moves back to 0,
        // so the first page accepted is the latest one. A shorter tail is not scanned at all.
        if (tail[at] != 'O') continue;
        OggPage page;
        // The serial keeps out pages of other streams, and a granule of -1 marks a page on which
        // no packet ends.
        if (!PageAt(tail, at, page) || page.serial != first.serial || page.granule < 0) continue;
        info.seconds = double(std::max<int64_t>(page.granule - skip, 0)) / rate;
        return info;
    }
    return Fail("the OGG file has no end");
}

}  // namespace

AudioFileInfo AudioFileInfo::Parse(std::string_view head, std::string_view tail, uint64_t size) {
    if (size == 0 || head.empty()) return Fail("empty file");
    if (head.size() >= 4 && head.substr(0, 4) == "RIFF") return ParseWav(head, size);
    if (head.size() >= 4 && head.substr(0, 4) == "OggS") return ParseOgg(head, tail);
    return Fail("not an OGG or WAV file");
}

AudioFileInfo AudioFileInfo::Read(const std::filesystem::path& file) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) return Fail("cannot be read");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("cannot be read");
    std::string head(size_t(std::min(size, kHeadBytes)), '\0');
    if (!in.read(head.data(), std::streamsize(head.size()))) return Fail("cannot be read");
    // A file this small is wholly in `head`, which then serves as the tail too.
    if (size <= kHeadBytes) return Parse(head, head, size);
    std::string tail(size_t(std::min(size, kTailBytes)), '\0');
    // Below 128 KiB the two pieces overlap, which does no harm: for 100 KiB the tail starts at 36
    // KiB.
    in.seekg(std::streamoff(size - tail.size()));
    if (!in.read(tail.data(), std::streamsize(tail.size()))) return Fail("cannot be read");
    return Parse(head, tail, size);
}

}  // namespace platform
