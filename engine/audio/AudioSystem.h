#pragma once
// The world's sound: the output device, the listener (placed where the drawing camera is), the
// pool of voices the sources play on and the clips' sample buffers. Without a sound device the
// game runs silent: one log line, and every call keeps working and does nothing.
#include "engine/audio/AudioDevice.h"
#include "engine/core/Quaternion.h"
#include "engine/core/System.h"
#include "engine/core/Vector3.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;

// A voice that plays a long clip from a few pieces queued ahead of where it is heard: each frame
// the pieces heard go back and the next ones are queued, from the start again for a loop.
struct AudioStream {
    // Pieces queued at once, of kPieceSeconds each: about 1.5 s ahead at pitch 1.
    static constexpr int kPieces = 6;
    static constexpr double kPieceSeconds = 0.25;
    std::vector<unsigned> buffers; // all of the stream's
    std::vector<unsigned> idle;    // those not queued
    std::deque<size_t> starts;     // the clip frame each queued piece starts at, oldest first
    size_t next = 0;               // the clip frame the next piece starts at
    bool looping = false;
    // Nothing more is queued: the clip is at its end, or the source stopped it.
    bool ended = false;
};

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
    // The sample buffer of `clip`: its own channels (a mono clip is a mono buffer, played straight
    // ahead when unpanned), a stereo clip made mono for spatial playback or where stereo cannot
    // play straight to the outputs.
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip, bool spatial);
    // Whether a stereo clip's buffer for `spatial` playback is a mono mix of it.
    bool mixedToMono(const AudioClip& clip, bool spatial) const;
    // Whether stereo buffers can play straight to the outputs (else they are mixed to mono).
    bool directChannels() const { return device_.hasDirectChannels(); }
    // The gain that brings a mono sound played straight ahead to its own level on each output.
    float centreBoost() const { return device_.centreBoost(); }
    // Streamed voices: queues the first pieces (false when none can be); queues what the clip has
    // made past the last piece, restarting a voice that ran dry while its clip was made; stops
    // and lets go of the stream's buffers; the clip frame being heard.
    bool startStream(unsigned voice, const AudioClip& clip, bool looping, bool spatial, AudioStream& stream);
    void feedStream(unsigned voice, const AudioClip& clip, bool spatial, AudioStream& stream, bool resume);
    void endStream(unsigned voice, AudioStream& stream);
    size_t streamFrame(unsigned voice, const AudioClip& clip, const AudioStream& stream) const;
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
    std::vector<short> pcm_; // a stream piece on its way to a buffer
    // When the first frame rendered, and whether a streamed clip has been heard since.
    std::optional<std::chrono::steady_clock::time_point> firstFrame_;
    bool streamHeard_ = false;
};

} // namespace engine
