/*
 * Puts together a complete WAV file in memory from a format and raw sample bytes, so that tests
 * need no files on disk. The small writers append little-endian numbers and four-letter tags to a
 * byte vector. The file builder uses them for the format chunk first, then for the body, and
 * writes the RIFF header last, because the sizes in front must be known. Nothing checks the
 * format, so a caller can describe a file that no reader should accept.
 */
#pragma once
// Builds WAV files byte by byte, well-formed or deliberately broken.
#include <cstdint>
#include <string>
#include <vector>

namespace wavbytes {

// Only the low 16 bits are kept. Shifting makes the byte order the same on any host.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Copies exactly four characters, so t must have at least that many.
inline void tag(std::vector<uint8_t>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

struct Format {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bits = 16;
};

// A RIFF/WAVE file of a 'fmt ' chunk (plain or extensible) and a 'data' chunk holding `data`.
inline std::vector<uint8_t> file(const Format& f, const std::vector<uint8_t>& data, bool extensible = false,
                                 const std::vector<uint8_t>& extraChunkBeforeData = {}) {
    std::vector<uint8_t> fmt;
    put16(fmt, extensible ? 0xFFFE : f.formatTag);
    put16(fmt, f.channels);
    put32(fmt, f.sampleRate);
    // Bytes per second, then bytes per frame: the defaults give 22050 * 1 * 16 / 8 = 44100 and 2.
    put32(fmt, f.sampleRate * f.channels * f.bits / 8);
    put16(fmt, static_cast<uint16_t>(f.channels * f.bits / 8));
    put16(fmt, f.bits);
    if (extensible) {
        // The bytes still to come in this chunk: 2 for the valid bits, 4 for the speaker mask and
        // 16 for the GUID.
        put16(fmt, 22);
        put16(fmt, f.bits);
        put32(fmt, f.channels == 1 ? 0x4 : 0x3);
        put16(fmt, f.formatTag); // sub-format GUID: the tag, then the fixed tail
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), tail, tail + 14);
    }
    std::vector<uint8_t> body;
    tag(body, "WAVE");
    tag(body, "fmt ");
    put32(body, static_cast<uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    body.insert(body.end(), extraChunkBeforeData.begin(), extraChunkBeforeData.end());
    tag(body, "data");
    put32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    // RIFF chunks start on even offsets. The pad byte counts in the RIFF size but not in the data
    // chunk's own size.
    if (data.size() & 1) body.push_back(0);
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    for (int16_t s : samples)
        put16(b, static_cast<uint16_t>(s));
    return b;
}

inline std::string text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace wavbytes
