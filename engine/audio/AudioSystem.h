#pragma once
// The world's sound: the output device, the listener (placed where the drawing camera is), the
// pool of voices the sources play on and the clips' sample buffers. Without a sound device the
// game runs silent: one log line, and every call keeps working and does nothing.
#include "engine/audio/AudioDevice.h"
#include "engine/core/Quaternion.h"
#include "engine/core/System.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;

class AudioSystem : public System {
public:
    enum class Output {
        // The system's default device (silent when there is none).
        Default,
        // Renders into memory only when asked (tests): nothing plays on by itself.
        Loopback,
        // No device: a run nobody hears (headless games) spends nothing on sound.
        None,
    };
    struct Settings {
        Output output = Output::Default;
        // Output samples per second of the loopback device.
        int loopbackSampleRate = 48000;
    };
    // Runs after everything else in the render phase, so sources are placed where the frame's
    // objects and camera ended up.
    static constexpr int kOrder = 1000;
    // The most voices (sources' own clips and one-shots together) that sound at once.
    static constexpr int kMaxVoices = 128;
    // Channels of what renderSamples returns.
    static constexpr int kRenderChannels = AudioDevice::kLoopbackChannels;

    AudioSystem();
    explicit AudioSystem(const Settings& settings);
    ~AudioSystem() override;

    bool hasDevice() const { return device_.isOpen(); }
    bool isLoopback() const { return device_.kind() == AudioDevice::Kind::Loopback; }
    // Output samples per second (0 without a device).
    int sampleRate() const { return device_.sampleRate(); }

    // Loopback only: renders the next `frames` frames of interleaved stereo (zeros otherwise).
    void renderSamples(float* out, int frames);
    std::vector<float> renderSamples(int frames);

    // The listener's pose: spatial sources are heard from here.
    void setListenerPose(const Vector3& position, const Quaternion& rotation);
    const Vector3& listenerPosition() const { return listenerPosition_; }
    const Quaternion& listenerRotation() const { return listenerRotation_; }
    // A world point in the listener's frame (x right, y up, z forward).
    Vector3 toListener(const Vector3& world) const;

    // Overall gain, 0 to 1.
    void setVolume(float volume);
    float volume() const { return volume_; }
    // Pauses every voice that is sounding (a minimised window, for instance); unpausing resumes
    // exactly those.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Voices taken from the pool and not given back (for checks and the debug overlay).
    int voicesInUse() const { return static_cast<int>(voices_.size() - freeVoices_.size()); }

    int order() const override { return kOrder; }
    void render(World& world) override;

private:
    friend class AudioSource;

    // A voice from the pool; 0 when none is left.
    unsigned acquireVoice();
    // Stops the voice and returns it to the pool.
    void releaseVoice(unsigned voice);
    // The sample buffer of `clip`: mono for spatial playback, else laid out to play unpanned.
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip, bool spatial);
    // Whether 2D buffers are stereo playing straight to the outputs (else mono, panned centre).
    bool directChannels() const { return device_.hasDirectChannels(); }
    void makeCurrent() const { device_.makeCurrent(); }
    void addSource(AudioSource* source);
    void removeSource(AudioSource* source);
    void dropUnusedBuffers();

    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    AudioDevice device_;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_ = Quaternion::identity();
    float volume_ = 1.0f;
    bool paused_ = false;
    std::vector<unsigned> voices_;
    std::vector<unsigned> freeVoices_;
    std::vector<unsigned> pausedBySystem_;
    std::map<std::pair<uint64_t, bool>, CachedBuffer> buffers_;
    std::vector<AudioSource*> sources_;
};

} // namespace engine
