/*
 * Keeps one wind sound playing and changes only its volume, from the body's speed.
 */
#include "game/audio_anim/soarSoundScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"
#include "game/data/DB.h"

#include <algorithm>

namespace game {

using Assets::Data::DB;

void soarSoundScript::onStart() {
    engine::AudioSource* source = s.get();
    if (!source) return;
    if (!DB::sound) {
        source->stop();
        return;
    }
    source->setVolume(0.0f);
    source->play();
}

void soarSoundScript::onFrame() {
    // While sound is off the wind keeps the volume it last had.
    if (!DB::sound) return;
    engine::RigidBody* body = rb.get();
    if (!body) {
        // Also looks again if the body has gone; the volume stays unchanged for that frame.
        rb = get<engine::RigidBody>();
        return;
    }
    // With `volume` at 30, a speed of 15 gives 0.5, and 45 gives 1.5, clamped to 1.
    if (engine::AudioSource* source = s.get())
        source->setVolume(std::clamp(body->velocity().length() / volume, 0.0f, 1.0f));
}

void soarSoundScript::describe(engine::Fields& f) {
    f.field("s", s);
    f.field("volume", volume);
}

} // namespace game
