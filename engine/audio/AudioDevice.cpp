#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

// The default values are the closed state: close() assigns a fresh Impl to get back to it.
struct AudioDevice::Impl {
    Kind kind = Kind::None;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int sampleRate = 0;
    bool directChannels = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

namespace {
// Devices open in the process (all on the main thread).
int openDevices = 0;
} // namespace

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}

bool AudioDevice::anyOpen() {
    return openDevices > 0;
}

AudioDevice::~AudioDevice() {
    close();
}

namespace {

// Makes a context with `attributes` on `device`; false (and the device closed) on failure.
bool makeContext(ALCdevice* device, const ALCint* attributes, ALCcontext*& context) {
    // The device is closed here when no context can be had, so a caller just returns false and
    // must not close it again.
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        context = nullptr;
        alcCloseDevice(device);
        return false;
    }
    // Sources are placed and attenuated by the audio system itself.
    alDistanceModel(AL_NONE);
    // Both settings belong to the current context, so they come after alcMakeContextCurrent().
    alDopplerFactor(0.0f);
    return true;
}

using LoopbackAttributes = std::array<ALCint, 11>;

// A loopback device's attributes: stereo floats at `rate`, with no limiter and no head-related
// filtering, so what is rendered is exactly the mix (tests measure levels and frequencies from it).
LoopbackAttributes loopbackAttributes(int rate) {
    return {ALC_FREQUENCY,
            rate,
            ALC_FORMAT_CHANNELS_SOFT,
            ALC_STEREO_SOFT,
            ALC_FORMAT_TYPE_SOFT,
            ALC_FLOAT_SOFT,
            ALC_HRTF_SOFT,
            ALC_FALSE,
            ALC_OUTPUT_LIMITER_SOFT,
            ALC_FALSE,
            0};
}

} // namespace

bool AudioDevice::openDefault() {
    close();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    // Unpanned sounds are heard as they are: no head-related filtering, the same panning as the
    // loopback device that measures it.
    const bool hrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
    const ALCint noHrtf[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = nullptr;
    if (!makeContext(device, hrtf ? noHrtf : nullptr, context)) return false;
    impl_->device = device;
    impl_->context = context;
    impl_->kind = Kind::Default;
    ++openDevices;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    impl_->sampleRate = rate;
    impl_->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    return true;
}

bool AudioDevice::openLoopback(int sampleRate) {
    close();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopbackDevice || !formatSupported || !render) return false;
    ALCdevice* device = openLoopbackDevice(nullptr);
    if (!device) return false;
    if (formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        alcCloseDevice(device);
        return false;
    }
    const LoopbackAttributes attributes = loopbackAttributes(sampleRate);
    ALCcontext* context = nullptr;
    if (!makeContext(device, attributes.data(), context)) return false;
    impl_->device = device;
    impl_->context = context;
    impl_->kind = Kind::Loopback;
    ++openDevices;
    impl_->sampleRate = sampleRate;
    impl_->renderSamples = render;
    impl_->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    return true;
}

void AudioDevice::close() {
    // The kind is read before the reset below, so a successful open is counted down once, and a
    // second close() finds None and null pointers and does nothing.
    if (impl_->kind != Kind::None) --openDevices;
    if (impl_->context) {
        // A context must not be current when it is destroyed, and the device goes last because its
        // context has to be gone first. Another device's current context is left alone.
        if (alcGetCurrentContext() == impl_->context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(impl_->context);
    }
    if (impl_->device) alcCloseDevice(impl_->device);
    *impl_ = Impl{};
}

AudioDevice::Kind AudioDevice::kind() const {
    return impl_->kind;
}

int AudioDevice::sampleRate() const {
    return impl_->sampleRate;
}

bool AudioDevice::hasDirectChannels() const {
    return impl_->directChannels;
}

namespace {

// The level on the left output of a mono sound of level 1 straight ahead, on a loopback device
// set up as the game's devices are; 0 when no loopback device can be opened.
float centreLevel() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return 0.0f;
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopbackDevice || !render) return 0.0f;
    ALCdevice* device = openLoopbackDevice(nullptr);
    if (!device) return 0.0f;
    constexpr int kRate = 48000;
    const LoopbackAttributes attributes = loopbackAttributes(kRate);
    ALCcontext* previous = alcGetCurrentContext();
    ALCcontext* context = nullptr;
    if (!makeContext(device, attributes.data(), context)) {
        alcMakeContextCurrent(previous);
        return 0.0f;
    }
    constexpr int kFrames = 1024;
    std::vector<ALshort> ones(kFrames, 16384);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, ones.data(), kFrames * sizeof(ALshort), kRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    alSourcePlay(source);
    std::vector<float> out(2 * kFrames);
    render(device, out.data(), kFrames);
    // Past the mixer's first smoothing of the gain.
    const float level = out[2 * (kFrames - 64)] / (16384.0f / 32768.0f);
    alSourceStop(source);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(previous);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return level;
}

} // namespace

float AudioDevice::centreBoost() const {
    static const float boost = [] {
        const float level = centreLevel();
        return level > 0.1f && level <= 1.0f ? 1.0f / level : 1.0f;
    }();
    return boost;
}

void AudioDevice::makeCurrent() const {
    if (impl_->context && alcGetCurrentContext() != impl_->context) alcMakeContextCurrent(impl_->context);
}

void AudioDevice::render(float* out, int frames) const {
    if (frames <= 0) return;
    if (impl_->kind != Kind::Loopback) {
        // Silence takes two floats a frame: 100 frames clear 200 floats.
        std::fill(out, out + static_cast<size_t>(frames) * kLoopbackChannels, 0.0f);
        return;
    }
    impl_->renderSamples(impl_->device, out, frames);
}

} // namespace engine
