#include "engine/audio/SoundEnvelope.h"

#include "engine/reflect/Fields.h"

#include <cmath>

namespace engine {

void SoundEnvelope::describe(Fields& f) {
    f.field("attack", attack);
    f.field("decay", decay);
    f.field("sustain", sustain);
    f.field("release", release);
    f.field("curve", curve);
}

namespace {

// Most envelopes are straight lines; they skip the power.
float shaped(float x, float curve) {
    return curve == 1.0f ? x : std::pow(x, curve);
}

// Level while the note is held: attack, then decay towards the sustain level.
float heldLevel(const SoundEnvelope& e, float t) {
    if (t < e.attack) return t / e.attack;
    const float u = t - e.attack;
    if (u < e.decay) return e.sustain + (1.0f - e.sustain) * shaped(1.0f - u / e.decay, e.curve);
    return e.sustain;
}

} // namespace

float SoundEnvelope::level(float t, float gate) const {
    if (t < 0.0f) return 0.0f;
    if (t < gate) return heldLevel(*this, t);
    const float u = t - gate;
    if (u >= release) return 0.0f;
    return heldLevel(*this, gate) * shaped(1.0f - u / release, curve);
}

} // namespace engine
