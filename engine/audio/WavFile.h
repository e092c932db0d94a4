#pragma once
// PCM samples read from a RIFF/WAVE file: 8-bit (unsigned) or 16-bit (signed) integer PCM, mono
// or stereo. Anything else is refused with a message that says what is wrong. Written back as
// 16-bit PCM.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavFile {
    // Files larger than this are refused rather than read into memory.
    static constexpr size_t kMaxBytes = 256u * 1024u * 1024u;

    int sampleRate = 0;
    int channels = 0;
    // Interleaved samples in [-1, 1].
    std::vector<float> samples;

    // The file's samples, or nothing with `error` set.
    static std::optional<WavFile> read(const std::string& path, std::string& error);
    static std::optional<WavFile> decode(std::span<const uint8_t> bytes, std::string& error);

    // The samples as a 16-bit PCM WAV file (values beyond [-1, 1] are clipped).
    std::vector<uint8_t> encode() const;
    // Writes encode() to `path`; false with `error` set when the file cannot be written.
    bool write(const std::string& path, std::string& error) const;
};

} // namespace engine
