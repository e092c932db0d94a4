/*
 * Opens an OpenAL device with its context, either the system's default output or a loopback that
 * renders into memory, and closes both again. Each open function first closes what this object
 * holds and fills Impl only after makeContext() has succeeded, so a failed open leaves the closed
 * state. A process-wide count follows the opens and closes; anyOpen() reads it, and AudioClip uses
 * the answer to choose when to synthesise.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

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

} // namespace

bool AudioDevice::openDefault() {
    close();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = nullptr;
    if (!makeContext(device, nullptr, context)) return false;
    impl_->device = device;
    impl_->context = context;
    impl_->kind = Kind::Default;
    ++openDevices;
    ALCint rate = 0;
    // No rate was asked for, so the one the device runs at is read back.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    impl_->sampleRate = rate;
    impl_->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    return true;
}

bool AudioDevice::openLoopback(int sampleRate) {
    close();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    // The loopback functions belong to an extension and are fetched by name at run time; if one is
    // missing, no device has been opened yet and there is nothing to undo.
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
    // No limiter and no head-related filtering: what is rendered is exactly the mix, so tests can
    // measure levels and frequencies from it.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = nullptr;
    if (!makeContext(device, attributes, context)) return false;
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
