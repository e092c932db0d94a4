/*
 * Converts between WAV files and float samples. read() loads a whole file and hands it to
 * decode(), which first finds the chunks, then checks the format and only then converts; write()
 * stores the bytes that encode() builds. Numbers are taken apart and put together byte by byte,
 * low byte first, so the result does not depend on the machine's byte order.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kExtensibleFormatBytes = 40;
constexpr size_t kSubFormatOffset = 24;

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
// int when moved up by 24 bits.
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first: 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFFu);
    put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, std::string_view tag) {
    b.insert(b.end(), tag.begin(), tag.end());
}
// Reads four bytes whatever the tag, so the caller must have checked that they exist.
bool tagIs(const uint8_t* p, std::string_view tag) {
    return std::string_view(reinterpret_cast<const char*>(p), 4) == tag;
}

} // namespace

std::optional<WavFile> WavFile::read(const std::string& path, std::string& error) {
    // Opened at the end so that tellg() gives the size, which is checked before memory is taken
    // for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(in.tellg());
    if (size > kMaxBytes) {
        error = "is too large for a sound (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot be read";
        return std::nullopt;
    }
    return decode(bytes, error);
}

std::optional<WavFile> WavFile::decode(std::span<const uint8_t> bytes, std::string& error) {
    auto fail = [&](std::string what) -> std::optional<WavFile> {
        error = std::move(what);
        return std::nullopt;
    };
    // Twelve bytes hold the RIFF tag, a size and the WAVE tag. That size is not consulted; the
    // chunk walk is bounded by the bytes really present.
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        return fail("is not a WAV file (no RIFF/WAVE header)");

    // `format` and `data` point into `bytes` and copy nothing, so they hold only as long as the
    // caller's buffer.
    const uint8_t* format = nullptr;
    size_t formatSize = 0;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    while (at + kChunkHeaderBytes <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = u32(chunk + 4);
        const size_t body = at + kChunkHeaderBytes;
        // The loop condition keeps `body` within the buffer, so this subtraction cannot wrap,
        // whereas adding a huge claimed size to `body` could where size_t has 32 bits.
        if (size > bytes.size() - body)
            return fail("is cut short (chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                        "' claims " + std::to_string(size) + " bytes, " +
                        std::to_string(bytes.size() - body) + " remain)");
        // The first chunk of each kind counts; repeats and unknown chunks are stepped over, and
        // the two may come in either order.
        if (tagIs(chunk, "fmt ") && !format) {
            format = bytes.data() + body;
            formatSize = size;
        } else if (tagIs(chunk, "data") && !haveData) {
            data = bytes.subspan(body, size);
            haveData = true;
        }
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    if (!format) return fail("has no 'fmt ' chunk");
    if (formatSize < kPcmFormatBytes) return fail("has a 'fmt ' chunk that is too short");
    if (!haveData) return fail("has no 'data' chunk");

    uint16_t tag = u16(format);
    // The extensible form keeps the real format tag in the first two bytes of its sub-format
    // field. The size test ensures that the field lies inside the chunk.
    if (tag == kFormatExtensible && formatSize >= kExtensibleFormatBytes)
        tag = u16(format + kSubFormatOffset);
    const int channels = u16(format + 2);
    const uint32_t rate = u32(format + 4);
    const int bits = u16(format + 14);
    if (tag != kFormatPcm) return fail("is not integer PCM (format tag " + std::to_string(tag) + ")");
    if (channels != 1 && channels != 2)
        return fail("has " + std::to_string(channels) + " channels (mono or stereo only)");
    if (bits != 8 && bits != 16) return fail("has " + std::to_string(bits) + "-bit samples (8 or 16 only)");
    if (rate < 1000 || rate > 384000)
        return fail("has an unusable sample rate of " + std::to_string(rate) + " Hz");

    // A frame is one sample for each channel: 4 bytes for 16-bit stereo.
    const size_t bytesPerFrame = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    if (data.empty()) return fail("has no samples");
    if (data.size() % bytesPerFrame != 0) return fail("has a 'data' chunk that ends inside a sample frame");

    WavFile wav;
    wav.sampleRate = static_cast<int>(rate);
    wav.channels = channels;
    // Counts single samples, not frames: 400 bytes of 16-bit stereo are 200 samples in 100 frames.
    const size_t count = data.size() / static_cast<size_t>(bits / 8);
    wav.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -1, 128 becomes 0 and 255 about
        // 0.992. 16-bit samples are signed, and dividing by 32768 maps the lowest value to exactly
        // -1.
        if (bits == 8)
            wav.samples[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f;
        else
            wav.samples[i] = static_cast<float>(static_cast<int16_t>(u16(data.data() + 2 * i))) / 32768.0f;
    }
    return wav;
}

} // namespace engine

namespace engine {

std::vector<uint8_t> WavFile::encode() const {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // At least 1, so that a default WavFile, whose fields are 0, still gets a header with a
    // channel and a rate.
    const uint16_t ch = static_cast<uint16_t>(std::max(channels, 1));
    const uint32_t rate = static_cast<uint32_t>(std::max(sampleRate, 1));
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // Counts what follows this field: 36 of the 44 header bytes, then the samples.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, kPcmFormatBytes);
    put16(b, kFormatPcm);
    put16(b, ch);
    put32(b, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(b, rate * ch * 2);
    put16(b, static_cast<uint16_t>(ch * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float x : samples) {
        // Scaled by 32767, as 1.0 times 32768 would not fit 16 bits. A sample read as -32768 is
        // therefore written back as -32767.
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(b, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    return b;
}

bool WavFile::write(const std::string& path, std::string& error) const {
    const std::vector<uint8_t> bytes = encode();
    // Opened after encoding; an existing file is emptied first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out ||
        !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot be written";
        return false;
    }
    return true;
}

} // namespace engine
