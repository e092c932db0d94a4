/*
 * Turns each named operation into one of three moves on a single audio source: start a clip as the
 * source's own, play one over it, or end the source's own. The two wing sounds replace each other,
 * while the other sounds mix with them.
 */
#include "game/audio_anim/soundScript.h"

#include "engine/reflect/Fields.h"
#include "game/data/DB.h"

namespace game {

using Assets::Data::DB;

void soundScript::describe(engine::Fields& f) {
    f.field("acs", acs);
    f.field("asource", asource);
    // The lambdas capture `this`, so they must not be called once the component is gone.
    f.method("PlayFlap", [this] { PlayFlap(); });
    f.method("StopFlap", [this] { StopFlap(); });
    f.method("PlayTakeOff", [this] { PlayTakeOff(); });
    f.method("PlaySlow", [this] { PlaySlow(); });
    f.method("StopSlow", [this] { StopSlow(); });
    f.method("PlayCollect", [this] { PlayCollect(); });
    f.method("PlayPop", [this] { PlayPop(); });
    f.method("PlayPickup", [this] { PlayPickup(); });
    f.method("PlayWin", [this] { PlayWin(); });
    f.method("PlayWarp", [this] { PlayWarp(); });
    f.method("PlayDelivered", [this] { PlayDelivered(); });
    f.method("PlayCheer", [this] { PlayCheer(); });
    f.method("PlayDing", [this] { PlayDing(); });
}

void soundScript::playLooped(size_t index) {
    if (!DB::sound) return;
    engine::AudioSource* source = asource.get();
    if (!source || index >= acs.size()) return;
    // Repeating is not requested here; that is left to the source's settings.
    source->setClip(acs[index]);
    source->play();
}

void soundScript::playOnce(size_t index) {
    if (!DB::sound) return;
    engine::AudioSource* source = asource.get();
    // The limit is the scene's list, not kClipCount: with 8 clips kWarp (7) plays and kDelivered
    // (8) is skipped, as is an empty slot.
    if (!source || index >= acs.size() || !acs[index]) return;
    source->playOneShot(acs[index], 1.0f);
}

void soundScript::stop() {
    if (!DB::sound) return;
    // Only the wing sound ends: an event sound that has just started (the delivery chime as the
    // bird lands, the cheer as the bird is frozen) rings on over the change of wing state.
    if (engine::AudioSource* source = asource.get()) source->stopClip();
}

void soundScript::PlayFlap() {
    playLooped(kFlap);
}
// StopFlap and StopSlow both end whichever clip the source holds, so the old state's exit must
// come before the new state's enter, or the new wing sound is cut off.
void soundScript::StopFlap() {
    stop();
}
void soundScript::PlayTakeOff() {
    playOnce(kTakeOff);
}
void soundScript::PlaySlow() {
    playLooped(kSlow);
}
void soundScript::StopSlow() {
    stop();
}
void soundScript::PlayCollect() {
    playOnce(kCollect);
}
void soundScript::PlayPop() {
    playOnce(kPop);
}
void soundScript::PlayPickup() {
    playOnce(kPickup);
}
void soundScript::PlayWin() {
    playOnce(kWin);
}
void soundScript::PlayWarp() {
    playOnce(kWarp);
}
void soundScript::PlayDelivered() {
    playOnce(kDelivered);
}
void soundScript::PlayCheer() {
    playOnce(kCheer);
}
void soundScript::PlayDing() {
    playOnce(kDing);
}

} // namespace game
