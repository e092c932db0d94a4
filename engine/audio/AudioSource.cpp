/*
 * Turns requests to play, pause and place sounds into calls on mixer voices borrowed from the
 * audio system. The source's own clip keeps one voice, and each one-shot has another; both go
 * through start(), which picks a whole buffer or a stream, sets the voice up, places it and plays
 * it. The system's per-frame refreshVoices() feeds streams, starts a clip that was waited for,
 * hands finished voices back and places spatial ones again. A system is attached only between
 * onEnable() and onDisable(), so public calls check for it first, while private helpers rely on it
 * being there.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Keeps the attenuation from dividing by zero, and marks the length below which a vector gives no
// usable direction.
constexpr float kSmallestDistance = 0.01f;

// Voice 0 means no voice and reads as stopped, without asking the mixer.
ALint stateOf(unsigned voice) {
    ALint state = AL_STOPPED;
    if (voice) alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

// The fields are bound to the members directly, not through the setters. start() and place() clamp
// the values again, so one that arrives out of range this way does not reach the mixer.
void AudioSource::describe(Fields& f) {
    f.field("clip", clip_);
    f.field("volume", volume_);
    f.field("pitch", pitch_);
    f.field("loop", loop_);
    f.field("playOnStart", playOnStart_);
    f.field("spatialBlend", spatialBlend_);
    f.field("minDistance", minDistance_);
    f.field("maxDistance", maxDistance_);
    if (f.wantsMethods()) {
        f.method("Play", [this] { play(); });
        f.method("Stop", [this] { stop(); });
        f.method("Pause", [this] { pause(); });
        f.method("Resume", [this] { resume(); });
    }
}

// One-shots need no id check, since playOneShot() stores only voices that started. The callback
// must not add or remove one-shots, because the loop is walking that vector.
template <class F> void AudioSource::forEachVoice(F&& f) {
    if (main_.id) f(main_);
    for (Voice& v : oneShots_)
        f(v);
}

// Setting the same clip again changes nothing, so it plays on. Otherwise the voice is silenced but
// kept, ready for the next play().
void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    waiting_ = false;
    if (system_ && main_.id) {
        system_->makeCurrent();
        silence(main_);
    }
}

namespace {
// A level from a computation gone wrong (0 / 0) counts as silence rather than reaching the mixer.
float level(float v) {
    // The NaN test comes first because clamp() compares, and every comparison with NaN is false,
    // so NaN would pass through it.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void AudioSource::setVolume(float volume) {
    volume_ = level(volume);
    if (!system_) return;
    system_->makeCurrent();
    forEachVoice([this](Voice& v) { place(v); });
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    if (!system_) return;
    system_->makeCurrent();
    forEachVoice([this](Voice& v) { alSourcef(v.id, AL_PITCH, pitch_); });
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (!system_ || !main_.id) return;
    system_->makeCurrent();
    alSourcei(main_.id, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    if (!system_) return;
    system_->makeCurrent();
    forEachVoice([this](Voice& v) { place(v); });
}

void AudioSource::setDistances(float minDistance, float maxDistance) {
    // The minimum is settled first because the maximum is held to it: distances of 5 and 2 become
    // 5 and 5.
    minDistance_ = std::max(minDistance, kSmallestDistance);
    maxDistance_ = std::max(maxDistance, minDistance_);
    // Setting the blend to its own value places the sounding voices again with the new distances.
    setSpatialBlend(spatialBlend_);
}

// Sets up `voice` and plays `clip` on it from the beginning. On false the voice may already hold
// an id, so the caller has to free() it.
bool AudioSource::start(Voice& voice, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                        bool looping) {
    const bool spatial = std::clamp(spatialBlend_, 0.0f, 1.0f) > 0.0f;
    // A long clip plays from pieces queued ahead; any other from one buffer of all its samples.
    const bool streamed = clip && clip->streamed();
    const unsigned buffer = streamed ? 0 : system_->bufferFor(clip, spatial);
    if (!buffer && !streamed) return false;
    // A voice that already has an id is reused, which is how a restart or a replaced one-shot
    // avoids taking another from the pool.
    if (!voice.id) voice.id = system_->acquireVoice();
    if (!voice.id) return false;
    voice.clip = clip;
    voice.volumeScale = std::max(volumeScale, 0.0f);
    voice.spatial = spatial;
    voice.centred = !spatial && (clip->channels() == 1 || system_->mixedToMono(*clip, spatial));
    const unsigned id = voice.id;
    // Must come before the buffer is set: OpenAL refuses a new buffer on a source that is playing
    // or paused, and an earlier stream may still have pieces queued.
    silence(voice);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(streamed ? 0 : buffer));
    // A streamed clip loops in feedStream(), which wraps to frame 0. Looping the mixer source
    // would repeat the queued pieces instead and never report them as processed.
    alSourcei(id, AL_LOOPING, looping && !streamed ? AL_TRUE : AL_FALSE);
    alSourcef(id, AL_PITCH, std::clamp(pitch_, kMinPitch, kMaxPitch));
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    if (system_->directChannels()) alSourcei(id, AL_DIRECT_CHANNELS_SOFT, spatial ? AL_FALSE : AL_TRUE);
    // The mixer caps a source's gain at this maximum, 1 by default, which would cut off the boost
    // that place() applies to centred voices.
    alSourcef(id, AL_MAX_GAIN, voice.centred ? system_->centreBoost() : 1.0f);
    place(voice);
    if (streamed) {
        if (!voice.stream) voice.stream = std::make_shared<AudioStream>();
        if (!system_->startStream(id, *clip, looping, spatial, *voice.stream)) return false;
    }
    alSourcePlay(id);
    return true;
}

// Works out loudness and direction here, as the mixer's own distance model is off. With blend 0.5,
// minimum distance 2 and the object 8 away, attenuation is 2 / 8 = 0.25 and the gain factor 0.5 +
// 0.5 * 0.25 = 0.625.
void AudioSource::place(const Voice& voice) const {
    float gain = std::clamp(volume_, 0.0f, 1.0f) * voice.volumeScale;
    // Listener space is left-handed (z forward); the mixer's is right-handed (-z forward).
    Vector3 direction = Vector3::forward();
    if (voice.spatial) {
        const float blend = std::clamp(spatialBlend_, 0.0f, 1.0f);
        const float nearest = std::max(minDistance_, kSmallestDistance);
        const Vector3 relative = system_->toListener(object()->position());
        const float distance = relative.length();
        const float attenuation = nearest / std::clamp(distance, nearest, std::max(maxDistance_, nearest));
        gain *= (1.0f - blend) + blend * attenuation;
        const Vector3 towards = distance > kSmallestDistance ? relative / distance : Vector3::forward();
        direction = Vector3::forward() * (1.0f - blend) + towards * blend;
        // Halfway blended, a sound directly behind cancels the forward part and leaves a vector of
        // length near 0, so the object's real direction is used.
        direction = direction.length() > kSmallestDistance ? direction.normalized() : towards;
    }
    // The limit of 1 applies before the boost, so a centred voice can still be raised to its full
    // level.
    alSourcef(voice.id, AL_GAIN, std::min(gain, 1.0f) * (voice.centred ? system_->centreBoost() : 1.0f));
    alSource3f(voice.id, AL_POSITION, direction.x, direction.y, -direction.z);
}

bool AudioSource::sounding(const Voice& voice) const {
    const ALint state = stateOf(voice.id);
    // A stream that ran dry while its clip is being made plays on once there is more.
    if (state == AL_STOPPED && voice.stream && !voice.stream->ended) return !paused_;
    // A paused voice while paused_ is false was held by AudioSystem::setPaused(), not by this
    // source, and still counts as sounding.
    return state == AL_PLAYING || (state == AL_PAUSED && !paused_);
}

void AudioSource::silence(Voice& voice) {
    if (!voice.id) return;
    alSourceStop(voice.id);
    if (voice.stream) system_->endStream(voice.id, *voice.stream);
}

// The stream ends first, while the voice is still ours. The id in `voice` is left as it was, so
// the caller must reset or discard the Voice afterwards.
void AudioSource::free(Voice& voice) {
    if (voice.stream) system_->endStream(voice.id, *voice.stream);
    system_->releaseVoice(voice.id);
}

void AudioSource::play() {
    if (!system_ || !clip_ || !isActiveAndEnabled() || !system_->hasDevice()) return;
    system_->makeCurrent();
    if (paused_) {
        // The one-shots held by pause() are dropped: play() starts afresh.
        for (Voice& v : oneShots_)
            free(v);
        oneShots_.clear();
        paused_ = false;
    }
    if (!clip_->readyToPlay()) {
        // Whatever the source played ends now, as it would for the new start.
        silence(main_);
        waiting_ = true;
        return;
    }
    waiting_ = false;
    // A failed start gives the voice back, and main_ is reset so that it no longer names an id
    // another source may be given.
    if (!start(main_, clip_, 1.0f, loop_)) {
        free(main_);
        main_ = Voice{};
    }
}

void AudioSource::stop() {
    paused_ = false;
    waiting_ = false;
    if (!system_) return;
    system_->makeCurrent();
    // The main voice keeps its id here; refreshVoices() returns it to the pool once it finds it
    // stopped.
    silence(main_);
    for (Voice& v : oneShots_)
        free(v);
    oneShots_.clear();
}

void AudioSource::stopClip() {
    waiting_ = false;
    if (!system_ || !main_.id) return;
    system_->makeCurrent();
    silence(main_);
}

void AudioSource::pause() {
    if (!system_ || paused_) return;
    system_->makeCurrent();
    bool any = false;
    forEachVoice([&](Voice& v) {
        if (stateOf(v.id) != AL_PLAYING) return;
        alSourcePause(v.id);
        any = true;
    });
    // Stays false when nothing was playing, so an idle source never reports itself as paused.
    paused_ = any;
}

void AudioSource::resume() {
    if (!system_ || !paused_) return;
    system_->makeCurrent();
    paused_ = false;
    forEachVoice([](Voice& v) {
        if (stateOf(v.id) == AL_PAUSED) alSourcePlay(v.id);
    });
}

bool AudioSource::isPlaying() const {
    if (!system_ || !main_.id) return false;
    system_->makeCurrent();
    return sounding(main_);
}

float AudioSource::time() const {
    if (!system_ || !main_.id) return 0.0f;
    system_->makeCurrent();
    if (main_.stream) {
        // sounding() is false for a voice held by pause(), so paused_ is tested too and the
        // position stays readable.
        if (!sounding(main_) && !paused_) return 0.0f;
        return static_cast<float>(system_->streamFrame(main_.id, *main_.clip, *main_.stream)) /
               static_cast<float>(main_.clip->sampleRate());
    }
    const ALint state = stateOf(main_.id);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(main_.id, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!system_ || !clip || !isActiveAndEnabled() || !system_->hasDevice()) return;
    if (!clip->readyToPlay()) return;
    system_->makeCurrent();
    // Finished one-shots leave first, so that they do not count towards the limit and push out one
    // still sounding.
    dropFinishedOneShots();
    Voice voice;
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) {
        // The oldest one-shot's voice is taken over with its id and stream; start() silences it
        // before reusing it.
        voice = std::move(oneShots_.front());
        oneShots_.erase(oneShots_.begin());
    }
    if (start(voice, clip, level(volumeScale), false))
        oneShots_.push_back(std::move(voice));
    else
        free(voice);
}

int AudioSource::oneShotsPlaying() const {
    if (!system_) return 0;
    system_->makeCurrent();
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return sounding(v); }));
}

void AudioSource::dropFinishedOneShots() {
    std::erase_if(oneShots_, [this](Voice& v) {
        // A stopped stream that has not ended has only run dry, so it keeps its voice until more
        // of the clip is made.
        if (stateOf(v.id) != AL_STOPPED || (v.stream && !v.stream->ended)) return false;
        free(v);
        return true;
    });
}

// Runs from AudioSystem::render(), which has already made the context current. Streams are fed
// before the check for finished voices, so one that ran dry can restart instead of being freed.
void AudioSource::refreshVoices() {
    if (waiting_ && !paused_ && !system_->paused() && clip_ && clip_->canStart()) play();
    // Streamed voices get their next pieces.
    const bool resume = !paused_ && !system_->paused();
    forEachVoice([&](Voice& v) {
        if (v.stream && v.clip) system_->feedStream(v.id, *v.clip, v.spatial, *v.stream, resume);
    });
    // `ended` means the last piece is queued, not that it has been heard, so the voice must have
    // stopped as well.
    if (main_.id && stateOf(main_.id) == AL_STOPPED && (!main_.stream || main_.stream->ended)) {
        free(main_);
        main_ = Voice{};
    }
    dropFinishedOneShots();
    if (spatialBlend_ > 0.0f) forEachVoice([this](Voice& v) { place(v); });
}

void AudioSource::releaseVoices() {
    if (!system_) return;
    free(main_);
    main_ = Voice{};
    for (Voice& v : oneShots_)
        free(v);
    oneShots_.clear();
    paused_ = false;
    waiting_ = false;
}

void AudioSource::onStart() {
    if (playOnStart_) play();
}

void AudioSource::onEnable() {
    system_ = &world().system<AudioSystem>();
    system_->addSource(this);
    // Before the component has started, onStart() does the playing; without this check the first
    // enable could start the clip twice.
    if (playOnStart_ && started()) play();
}

// Voices go back while system_ is still set. Clearing it last makes a second call, such as the one
// from onDestroy(), return at once.
void AudioSource::onDisable() {
    if (!system_) return;
    releaseVoices();
    system_->removeSource(this);
    system_ = nullptr;
}

void AudioSource::onDestroy() {
    onDisable();
}

} // namespace engine
