/*
 * Applies the music volume by restarting or stopping the clip, with one path for scene start and
 * later changes.
 */
#include "game/audio_anim/musicScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Fields.h"
#include "game/data/DB.h"

namespace game {

using Assets::Data::DB;

void musicScript::onStart() {
    StartMusic();
}

void musicScript::StartMusic() {
    engine::AudioSource* source = asource.get();
    if (!source) return;
    if (DB::music > 0.0f) {
        // Volume and clip are set before play(), so the music never starts with the old ones.
        source->setVolume(DB::music);
        source->setClip(ac);
        source->play();
    } else {
        source->stop();
    }
}

void musicScript::describe(engine::Fields& f) {
    f.field("ac", ac);
    f.field("asource", asource);
    f.method("StartMusic", [this] { StartMusic(); });
}

} // namespace game
