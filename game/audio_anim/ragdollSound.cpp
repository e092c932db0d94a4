#include "game/audio_anim/ragdollSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Fields.h"
#include "game/data/DB.h"

#include <algorithm>

namespace game {

using Assets::Data::DB;

void ragdollSound::onCollisionBegin(const engine::Collision& collision) {
    if (DB::sound && hit) {
        if (engine::AudioSource* source = asource.get())
            source->playOneShot(
                hit, std::clamp(collision.relativeVelocity().length() / kFullVolumeSpeed, 0.0f, 1.0f));
    }
    engine::Log::debug("Crash");
}

void ragdollSound::describe(engine::Fields& f) {
    f.field("hit", hit);
    f.field("asource", asource);
}

} // namespace game
