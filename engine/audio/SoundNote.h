#pragma once
// One note of a sound layer's sequence: when it starts, how long it is held and its pitch, by name
// ("C4", "F#5", "Bb3") or in hertz. Times are in beats when the recipe sets a tempo, else seconds.
#include <string>
#include <string_view>

namespace engine {

class Fields;

struct SoundNote {
    // Start, from the start of its layer (beats or seconds).
    float time = 0.0f;
    // How long the note is held before its release (beats or seconds).
    float length = 0.25f;
    // Note name: letter, optional '#' or 'b', octave ("A4" is 440 Hz). Empty: use `frequency`.
    std::string pitch;
    // Hertz, used when `pitch` is empty.
    float frequency = 0.0f;
    // Linear gain of this note within its layer.
    float volume = 1.0f;

    void describe(Fields& f);

    // The frequency of a note name, in hertz (equal temperament, A4 = 440 Hz); 0 for a name that
    // is not a note.
    static float frequencyOf(std::string_view name);
};

} // namespace engine
