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

namespace engine {

AudioSystem::AudioSystem() : AudioSystem(Settings{}) {}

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
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * kRenderChannels, 0.0f);
    renderSamples(out.data(), frames);
    return out;
}

void AudioSystem::setListenerPose(const Vector3& position, const Quaternion& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

Vector3 AudioSystem::toListener(const Vector3& world) const {
    return listenerRotation_.inverse() * (world - listenerPosition_);
}

void AudioSystem::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (!hasDevice()) return;
    makeCurrent();
    alListenerf(AL_GAIN, volume_);
}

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
            if (state == AL_PAUSED) alSourcePlay(v);
        }
        pausedBySystem_.clear();
    }
}

void AudioSystem::render(World&) {
    if (!hasDevice()) return;
    makeCurrent();
    for (AudioSource* s : sources_)
        s->refreshVoices();
    dropUnusedBuffers();
}

unsigned AudioSystem::acquireVoice() {
    if (!hasDevice()) return 0;
    makeCurrent();
    if (!freeVoices_.empty()) {
        unsigned v = freeVoices_.back();
        freeVoices_.pop_back();
        return v;
    }
    if (static_cast<int>(voices_.size()) >= kMaxVoices) return 0;
    alGetError();
    ALuint v = 0;
    alGenSources(1, &v);
    if (alGetError() != AL_NO_ERROR) return 0;
    voices_.push_back(v);
    return v;
}

void AudioSystem::releaseVoice(unsigned voice) {
    if (!voice || !hasDevice()) return;
    makeCurrent();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    std::erase(pausedBySystem_, voice);
    freeVoices_.push_back(voice);
}

namespace {

ALshort toPcm16(float s) {
    return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

unsigned AudioSystem::bufferFor(const std::shared_ptr<AudioClip>& clip, bool spatial) {
    if (!clip || !hasDevice() || clip->frames() == 0) return 0;
    const auto key = std::make_pair(clip->contentId(), spatial);
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second.buffer;

    makeCurrent();
    const std::vector<float>& in = clip->samples();
    const size_t frames = clip->frames();
    const bool stereoIn = clip->channels() == 2;
    // Spatial voices need mono; unpanned voices play stereo straight to the outputs, a mono clip
    // on both sides at its full level.
    const bool stereoOut = !spatial && directChannels();
    std::vector<ALshort> pcm(frames * (stereoOut ? 2 : 1));
    for (size_t f = 0; f < frames; ++f) {
        const float left = in[f * clip->channels()];
        const float right = stereoIn ? in[f * 2 + 1] : left;
        if (stereoOut) {
            pcm[2 * f] = toPcm16(left);
            pcm[2 * f + 1] = toPcm16(right);
        } else {
            pcm[f] = toPcm16(stereoIn ? 0.5f * (left + right) : left);
        }
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, stereoOut ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[key] = CachedBuffer{clip, buffer};
    return buffer;
}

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
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) {
    std::erase(sources_, source);
}

} // namespace engine
