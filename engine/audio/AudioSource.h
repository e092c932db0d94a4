#pragma once
// A sound source on an object: plays its own clip (with volume, pitch and looping) and one-shots
// that overlap it. Spatial blend 0 plays the sound unpanned at its full volume (music, interface,
// the bird's own sounds); 1 places it at the object, heard from the listener, fading with distance.
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioSystem;
struct AudioStream;

class AudioSource : public ComponentOf<AudioSource> {
public:
    // One-shots of one source that sound at once; a further one replaces the oldest.
    static constexpr int kMaxOneShots = 8;
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;

    // The source's own clip. Another clip stops the one playing (one-shots play on).
    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Linear gain, 0 to 1 (a value that is not a number is 0); also scales the one-shots.
    void setVolume(float volume);
    float volume() const { return volume_; }
    // Playback speed and pitch together (2 is an octave up; not a number is 1); also for the
    // one-shots.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }
    // Whether the source's own clip starts over at its end.
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    // Plays the clip when the component starts, and again whenever it is enabled after that.
    void setPlayOnStart(bool on) { playOnStart_ = on; }
    bool playOnStart() const { return playOnStart_; }
    // 0: unpanned at full volume; 1: placed at the object; between: partly of both. A change
    // reaches sounds that are playing only in their loudness and direction: a sound started
    // unpanned stays unpanned, and the other way round, until played again.
    void setSpatialBlend(float blend);
    float spatialBlend() const { return spatialBlend_; }
    // Spatial sounds play at full volume up to `minDistance` and fade as minDistance / distance
    // beyond, down to the level at `maxDistance`.
    void setDistances(float minDistance, float maxDistance);
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }

    // Plays the clip from its beginning (also when it is already playing). Does nothing without a
    // clip, and on a source that is not active and enabled. A clip not made yet (the game makes
    // its clips after the first frame) starts from its beginning in the first frame it is ready,
    // unless the source is stopped, disabled or given another clip before then.
    void play();
    // Whether play() asked for a clip that is still being made.
    bool waitingForClip() const { return waiting_; }
    // Stops the clip and the one-shots.
    void stop();
    // Stops only the source's own clip; one-shots that are sounding ring on.
    void stopClip();
    // Holds the clip and the one-shots where they are; resume() continues them.
    void pause();
    void resume();
    // Whether the source's own clip is sounding (false while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip (0 when it is not playing).
    float time() const;

    // Plays `clip` once at `volumeScale` x volume, at the source's pitch, overlapping whatever
    // the source plays, and leaves the source's clip alone. A clip not made yet is not played:
    // an event sound heard late would be wrong (it is made next, for the following time).
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // One-shots that are still sounding.
    int oneShotsPlaying() const;

    void describe(Fields& f) override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;

    struct Voice {
        unsigned id = 0;
        std::shared_ptr<AudioClip> clip; // kept alive while it plays
        float volumeScale = 1.0f;
        bool spatial = false;
        // A mono buffer played unpanned: sent straight ahead, raised to its level on each side.
        bool centred = false;
        // The pieces of a streamed clip (nullptr for a clip in one buffer).
        std::shared_ptr<AudioStream> stream;
    };

    bool start(Voice& voice, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool looping);
    // Sets the voice's gain and direction from the volume, spatial blend and listener.
    void place(const Voice& voice) const;
    bool sounding(const Voice& voice) const;
    // Stops the voice (and lets its stream go); free() also gives it back to the pool.
    void silence(Voice& voice);
    void free(Voice& voice);
    void dropFinishedOneShots();
    // Gives finished voices back to the pool and places spatial voices anew (once a frame).
    void refreshVoices();
    void releaseVoices();
    template <class F> void forEachVoice(F&& f);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnStart_ = false;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;

    AudioSystem* system_ = nullptr; // set while enabled
    Voice main_;
    std::vector<Voice> oneShots_; // oldest first
    bool paused_ = false;
    bool waiting_ = false; // play() was asked before the clip was made
};

} // namespace engine
