/*
 * Owns the output device and what the sources share on it: a pool of mixer voices, a cache of
 * 16-bit buffers and the piece-by-piece feeding of streamed clips. Sources register while enabled,
 * borrow voices with acquireVoice() and return them with releaseVoice(); the voices themselves are
 * deleted only in the destructor. Each frame render() lets the sources refresh their voices, then
 * drops buffers whose clip is gone. Without a device the calls that need the mixer return early,
 * so callers can run silently.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

AudioSystem::AudioSystem() : AudioSystem(Settings{}) {}

// A device that fails to open is only logged. The system stays usable, with hasDevice() left to
// tell callers that there is no sound.
AudioSystem::AudioSystem(const Settings& settings) {
    if (settings.output == Output::None) return;
    if (settings.output == Output::Loopback) {
        if (!device_.openLoopback(settings.loopbackSampleRate))
            Log::line("Audio: the loopback sound device cannot be opened; running without sound");
    } else if (!device_.openDefault()) {
        Log::line("Audio: no sound device can be opened; the game runs without sound");
    }
}

AudioSystem::~AudioSystem() {
    // Sources leave when disabled, and a world's objects go before its systems: one still here
    // would keep a pointer to this system past its end.
    ZV_ASSERT(sources_.empty(), "an audio source outlived the audio system it plays through");
    if (!hasDevice()) return;
    makeCurrent();
    // OpenAL does not delete a buffer that is attached to a source, so voices are stopped,
    // detached and deleted before the cached buffers.
    for (unsigned v : voices_) {
        alSourceStop(v);
        alSourcei(v, AL_BUFFER, 0);
    }
    if (!voices_.empty()) alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    for (auto& [key, cached] : buffers_)
        alDeleteBuffers(1, &cached.buffer);
}

void AudioSystem::renderSamples(float* out, int frames) {
    makeCurrent();
    device_.render(out, frames);
}

std::vector<float> AudioSystem::renderSamples(int frames) {
    // A negative count gives an empty vector, and the device ignores a count of 0 or less.
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * kRenderChannels, 0.0f);
    renderSamples(out.data(), frames);
    return out;
}

// The pose is only stored; the mixer's listener does not move. Sources read it through
// toListener() when they are next placed.
void AudioSystem::setListenerPose(const Vector3& position, const Quaternion& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

// Undoes the listener's position, then its rotation: with an unrotated listener at (0, 0, 5), the
// point (0, 0, 8) becomes (0, 0, 3), three units ahead.
Vector3 AudioSystem::toListener(const Vector3& world) const {
    return listenerRotation_.inverse() * (world - listenerPosition_);
}

void AudioSystem::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (!hasDevice()) return;
    makeCurrent();
    alListenerf(AL_GAIN, volume_);
}

// Only voices that were playing are paused and remembered, so a voice its own source had paused
// stays paused when the system goes on.
void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!hasDevice()) return;
    makeCurrent();
    if (paused) {
        for (unsigned v : voices_) {
            ALint state = AL_STOPPED;
            alGetSourcei(v, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) continue;
            alSourcePause(v);
            pausedBySystem_.push_back(v);
        }
    } else {
        for (unsigned v : pausedBySystem_) {
            ALint state = AL_STOPPED;
            alGetSourcei(v, AL_SOURCE_STATE, &state);
            // A remembered voice may have been stopped or restarted in the meantime, so only one
            // still paused is played.
            if (state == AL_PAUSED) alSourcePlay(v);
        }
        pausedBySystem_.clear();
    }
}

void AudioSystem::render(World&) {
    // Noted even without a device; startStream() measures from it when it logs the first streamed
    // clip.
    if (!firstFrame_) firstFrame_ = std::chrono::steady_clock::now();
    if (!hasDevice()) return;
    makeCurrent();
    for (AudioSource* s : sources_)
        s->refreshVoices();
    // Comes after the refresh, because voices freed there may have held the last reference to a
    // clip.
    dropUnusedBuffers();
}

// Hands out a returned voice before making a new one, and 0 when the pool is full or the mixer
// refuses. A reused voice still has its old gain, pitch and position, which AudioSource::start()
// sets anew.
unsigned AudioSystem::acquireVoice() {
    if (!hasDevice()) return 0;
    makeCurrent();
    if (!freeVoices_.empty()) {
        unsigned v = freeVoices_.back();
        freeVoices_.pop_back();
        return v;
    }
    if (static_cast<int>(voices_.size()) >= kMaxVoices) return 0;
    // Clears any earlier error, so that the check below reports on this call alone.
    alGetError();
    ALuint v = 0;
    alGenSources(1, &v);
    if (alGetError() != AL_NO_ERROR) return 0;
    voices_.push_back(v);
    return v;
}

// Each borrowed id must come back just once: listed twice in freeVoices_, it would be lent to two
// owners.
void AudioSystem::releaseVoice(unsigned voice) {
    if (!voice || !hasDevice()) return;
    makeCurrent();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    // Otherwise the end of a system pause could act on the voice after it has passed to another
    // source.
    std::erase(pausedBySystem_, voice);
    freeVoices_.push_back(voice);
}

namespace {

ALshort toPcm16(float s) {
    // Clamping first keeps loud samples from wrapping round: 1.5 is treated as 1 and gives 32767,
    // while 0.5 gives 16384.
    return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

// OpenAL does not position stereo buffers, so a placed stereo clip has to be mono. An unpanned one
// is mixed down only where its channels cannot go straight to the outputs.
bool AudioSystem::mixedToMono(const AudioClip& clip, bool spatial) const {
    return clip.channels() == 2 && (spatial || !directChannels());
}

namespace {

// Frames [from, from + count) of a clip's interleaved samples as 16-bit PCM, mono mixed from
// stereo when `toMono`.
void toPcm16(const float* in, int channels, size_t from, size_t count, bool toMono,
             std::vector<ALshort>& pcm) {
    const bool stereo = channels == 2;
    pcm.resize(count * (stereo && !toMono ? 2 : 1));
    for (size_t f = 0; f < count; ++f) {
        const float left = in[(from + f) * static_cast<size_t>(channels)];
        const float right = stereo ? in[(from + f) * 2 + 1] : left;
        if (stereo && !toMono) {
            pcm[2 * f] = toPcm16(left);
            pcm[2 * f + 1] = toPcm16(right);
        } else {
            // Halving the sum keeps the mix in range: two samples of 1 give 1, not 2.
            pcm[f] = toPcm16(stereo ? 0.5f * (left + right) : left);
        }
    }
}

// Has to agree with the layout toPcm16() writes, or the mixer would read the samples at the wrong
// width.
ALenum formatOf(int channels, bool toMono) {
    return channels == 2 && !toMono ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

} // namespace

unsigned AudioSystem::bufferFor(const std::shared_ptr<AudioClip>& clip, bool spatial) {
    if (!clip || !hasDevice() || clip->frames() == 0) return 0;
    // A mono clip has one buffer, whether it plays placed or unpanned.
    const bool toMono = mixedToMono(*clip, spatial);
    // Clips with equal content ids share a buffer, while a stereo clip may have two: one in stereo
    // and one mixed to mono.
    const auto key = std::make_pair(clip->contentId(), toMono);
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second.buffer;

    makeCurrent();
    std::vector<ALshort> pcm;
    toPcm16(clip->samples().data(), clip->channels(), 0, clip->frames(), toMono, pcm);
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, formatOf(clip->channels(), toMono), pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The entry does not keep the clip alive; dropUnusedBuffers() watches for it to expire.
    buffers_[key] = CachedBuffer{clip, buffer};
    return buffer;
}

// Makes the stream's buffers and queues the first pieces, but leaves it to the caller to play the
// voice.
bool AudioSystem::startStream(unsigned voice, const AudioClip& clip, bool looping, bool spatial,
                              AudioStream& stream) {
    if (!hasDevice() || clip.totalFrames() == 0) return false;
    makeCurrent();
    // Lets go of an earlier stream's buffers. It also marks the stream as ended, so `ended` has to
    // be reset below before feeding.
    endStream(voice, stream);
    alGetError();
    stream.buffers.assign(AudioStream::kPieces, 0);
    alGenBuffers(AudioStream::kPieces, stream.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        stream.buffers.clear();
        return false;
    }
    stream.idle = stream.buffers;
    stream.looping = looping;
    stream.ended = false;
    stream.next = 0;
    feedStream(voice, clip, spatial, stream, false);
    // Nothing could be queued, for instance because the first piece is not made yet, so the
    // buffers are given up again.
    if (stream.starts.empty()) {
        endStream(voice, stream);
        return false;
    }
    if (!streamHeard_ && firstFrame_) {
        streamHeard_ = true;
        const double after =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - *firstFrame_).count();
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", after);
        Log::info("Audio: ", clip.path().empty() ? std::string("a streamed clip") : clip.path(),
                  " is heard from ", seconds, " s after the first frame");
    }
    return true;
}

// Takes back the pieces already heard, refills them with the next frames and, if `resume` is set,
// restarts a voice that ran dry.
void AudioSystem::feedStream(unsigned voice, const AudioClip& clip, bool spatial, AudioStream& stream,
                             bool resume) {
    if (stream.buffers.empty()) return;
    ALint processed = 0;
    alGetSourcei(voice, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(voice, 1, &b);
        stream.idle.push_back(b);
        // Buffers leave the queue oldest first, so dropping the front keeps `starts` in step with
        // what is still queued.
        if (!stream.starts.empty()) stream.starts.pop_front();
    }
    const size_t total = clip.totalFrames();
    const size_t piece =
        std::max<size_t>(1024, static_cast<size_t>(AudioStream::kPieceSeconds * clip.sampleRate()));
    const bool toMono = mixedToMono(clip, spatial);
    while (!stream.idle.empty() && !stream.ended) {
        if (stream.next >= total) {
            if (!stream.looping) {
                stream.ended = true;
                break;
            }
            stream.next = 0;
        }
        const size_t ready = clip.framesReady();
        // The last piece is cut to what remains: 100000 frames in pieces of 48000 give 48000,
        // 48000 and 4000.
        size_t n = std::min(piece, total - stream.next);
        // While the clip is being made, a piece waits until it is all made.
        if (stream.next + n > ready) break;
        toPcm16(clip.data(), clip.channels(), stream.next, n, toMono, pcm_);
        const ALuint b = stream.idle.back();
        alBufferData(b, formatOf(clip.channels(), toMono), pcm_.data(),
                     static_cast<ALsizei>(pcm_.size() * sizeof(ALshort)), clip.sampleRate());
        alSourceQueueBuffers(voice, 1, &b);
        stream.idle.pop_back();
        stream.starts.push_back(stream.next);
        stream.next += n;
    }
    if (!resume || stream.starts.empty()) return;
    // A voice that ran dry while its clip was still being made goes on once there is more.
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Only a stopped voice is played, so a paused one is not woken. A stream heard to its end has
    // no starts left and has already returned above.
    if (state == AL_STOPPED) alSourcePlay(voice);
}

// May be called again at no cost, as an empty buffer list returns early. Setting `ended` also lets
// the source treat the voice as finished.
void AudioSystem::endStream(unsigned voice, AudioStream& stream) {
    stream.ended = true;
    if (stream.buffers.empty() || !hasDevice()) return;
    makeCurrent();
    if (voice) {
        alSourceStop(voice);
        // Setting buffer 0 empties the whole queue of the stopped voice, which must happen before
        // the buffers can be deleted.
        alSourcei(voice, AL_BUFFER, 0);
    }
    alDeleteBuffers(static_cast<ALsizei>(stream.buffers.size()), stream.buffers.data());
    stream.buffers.clear();
    stream.idle.clear();
    stream.starts.clear();
}

size_t AudioSystem::streamFrame(unsigned voice, const AudioClip& clip, const AudioStream& stream) const {
    if (stream.starts.empty() || clip.totalFrames() == 0) return 0;
    ALint offset = 0;
    alGetSourcei(voice, AL_SAMPLE_OFFSET, &offset);
    // The mixer counts its offset from the front of the queue, so that piece's start is added. The
    // remainder handles a loop: in a clip of 100000 frames, start 96000 plus offset 5000 is frame
    // 1000.
    return (stream.starts.front() + static_cast<size_t>(std::max(offset, 0))) % clip.totalFrames();
}

// Relies on render() having made the context current.
void AudioSystem::dropUnusedBuffers() {
    // A clip nobody holds any more plays on no voice either (voices keep their clip alive).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::addSource(AudioSource* source) {
    // A source is listed once however often it is added, so it is refreshed once a frame.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

// Must not be reached from refreshVoices(), since render() is walking sources_ at that time.
void AudioSystem::removeSource(AudioSource* source) {
    std::erase(sources_, source);
}

} // namespace engine
