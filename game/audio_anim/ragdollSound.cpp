#include "game/audio_anim/ragdollSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Fields.h"
#include "game/data/DB.h"

#include <algorithm>
#include <vector>

namespace game {

using Assets::Data::DB;

void ragdollSound::onCollisionBegin(const engine::Collision& collision) {
    if (DB::sound && hit) {
        if (engine::AudioSource* source = asource.get())
            source->playOneShot(
                hit, std::clamp(collision.relativeVelocity().length() / kFullVolumeSpeed, 0.0f, 1.0f));
    }
    // One line per crash: the ragdoll's parts all thud, but only the first impact of this copy
    // of the ragdoll (the parts share its top object) writes "Crash".
    if (logged_) return;
    const engine::Object* top = object();
    while (top->parent())
        top = top->parent();
    std::vector<ragdollSound*> parts;
    top->getAllInChildren(parts, true);
    if (std::any_of(parts.begin(), parts.end(), [](const ragdollSound* p) { return p->logged_; })) return;
    logged_ = true;
    engine::Log::debug("Crash");
}

void ragdollSound::describe(engine::Fields& f) {
    f.field("hit", hit);
    f.field("asource", asource);
}

} // namespace game
