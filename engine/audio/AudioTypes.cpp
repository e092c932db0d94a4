/*
 * Hooks the audio component, the clip asset and a WAV loader into the engine's registries, with a
 * static flag that turns repeated calls into no-ops.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void registerAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance().addComponent<AudioSource>("AudioSource");
    TypeRegistry::instance().addAsset<AudioClip>("AudioClip");
    AssetDatabase::instance().addLoader(
        ".wav", [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            auto wav = WavFile::read(fullPath, error);
            // A failed read becomes a null asset, with error as WavFile::read left it.
            if (!wav) return nullptr;
            return AudioClip::fromSamples(std::move(wav->samples), wav->sampleRate, wav->channels);
        });
}

} // namespace engine
