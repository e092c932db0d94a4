#pragma once
// The sound output: the system's default device, or a loopback device that renders into memory on
// request (tests measure what it renders), or none when no device can be opened.
#include <memory>

namespace engine {

class AudioDevice {
public:
    enum class Kind { None, Default, Loopback };
    // The loopback device renders interleaved stereo floats.
    static constexpr int kLoopbackChannels = 2;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Each returns false, leaving no device open, when the device cannot be opened.
    bool openDefault();
    bool openLoopback(int sampleRate);
    void close();

    Kind kind() const;
    bool isOpen() const { return kind() != Kind::None; }
    // Whether any device of the process is open: where none is, nothing can be heard.
    static bool anyOpen();
    // Output samples per second (0 without a device).
    int sampleRate() const;
    // Whether stereo clips can bypass panning and play straight to the left and right outputs.
    bool hasDirectChannels() const;
    // The gain that brings a mono sound panned straight ahead to its own level on each of the
    // two outputs (the mixer's panning sends 0.6 of it to each side): measured once per process
    // on a loopback device, where there is one (else 1).
    float centreBoost() const;

    // Makes this device's context the one later sound calls go to.
    void makeCurrent() const;
    // Loopback only: renders `frames` frames of interleaved stereo into `out`.
    void render(float* out, int frames) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
