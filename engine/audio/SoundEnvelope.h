#pragma once
// The loudness shape of a sound or note: it rises over `attack`, falls over `decay` to the
// `sustain` level, holds while the note is held (its gate) and fades out over `release` after it.
namespace engine {

class Fields;

struct SoundEnvelope {
    // Seconds from silence to full level.
    float attack = 0.005f;
    // Seconds from full level down to `sustain`.
    float decay = 0.0f;
    // Level held after the decay, 0 to 1.
    float sustain = 1.0f;
    // Seconds from the end of the gate to silence.
    float release = 0.02f;
    // Shape of decay and release: 1 falls in a straight line, higher values fall fast and then
    // trail off (plucks, bells, thuds).
    float curve = 1.0f;

    void describe(Fields& f);

    // Level at `t` seconds after the start of a note held for `gate` seconds.
    float level(float t, float gate) const;
    // Length of a note held for `gate` seconds, release included.
    float length(float gate) const { return gate + release; }
};

} // namespace engine
