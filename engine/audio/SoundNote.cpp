/*
 * Lists a note's fields by name and turns a note name into hertz by counting semitones from A4.
 */
#include "engine/audio/SoundNote.h"

#include "engine/reflect/Fields.h"

#include <cctype>
#include <cmath>

namespace engine {

void SoundNote::describe(Fields& f) {
    f.field("time", time);
    f.field("length", length);
    f.field("pitch", pitch);
    f.field("frequency", frequency);
    f.field("volume", volume);
}

float SoundNote::frequencyOf(std::string_view name) {
    // Semitones above C within an octave, for the letters A to G.
    static constexpr int kLetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};
    constexpr int kMidiOfA4 = 69;
    constexpr float kHertzOfA4 = 440.0f;
    constexpr int kLowestOctave = -1;
    constexpr int kHighestOctave = 9;

    if (name.empty()) return 0.0f;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0.0f;
    int semitone = kLetterSemitones[letter - 'A'];
    size_t i = 1;
    // The shift may leave the octave without harm: "Cb4" gives -1 here and so 59 below, the same
    // number as "B3".
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size() || i + 1 < name.size()) return 0.0f; // exactly one octave digit
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0.0f;
    const int octave = (negative ? -1 : 1) * (name[i] - '0');
    if (octave < kLowestOctave || octave > kHighestOctave) return 0.0f;
    // Octave -1 starts at number 0, hence the added 1. "A4" gives (4 + 1) * 12 + 9 = 69, so the
    // exponent below is 0 and the result 440 Hz; "A5" gives 81 and 880 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    return kHertzOfA4 * std::pow(2.0f, static_cast<float>(midi - kMidiOfA4) / 12.0f);
}

} // namespace engine
