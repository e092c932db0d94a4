// A WAV file of arbitrary bytes: refused with a message, or samples that keep the promises of the
// reader (one or two channels, whole frames, every sample in [-1, 1]).
#include "engine/audio/WavFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<engine::WavFile> wav = engine::WavFile::decode(std::span<const uint8_t>(data, size), error);
    if (!wav) {
        if (error.empty()) fuzzsupport::broken("a refused file without a message");
        return 0;
    }
    if (wav->channels < 1 || wav->channels > 2) fuzzsupport::broken("a channel count other than 1 or 2");
    if (wav->sampleRate <= 0) fuzzsupport::broken("a sample rate that is not positive");
    if (wav->samples.size() % static_cast<size_t>(wav->channels) != 0) fuzzsupport::broken("a partial frame");
    for (float s : wav->samples)
        if (!(std::fabs(s) <= 1.0f)) fuzzsupport::broken("a sample outside [-1, 1]");
    return 0;
}
