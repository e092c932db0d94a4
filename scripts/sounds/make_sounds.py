#!/usr/bin/env python3
"""Writes the game's sound recipes into Assets/Data/Sounds.

Every clip of the bird and of a game is a recipe that the audio module synthesises when the clip
is loaded; this script composes them. It is deterministic: the same script writes the same files.
Run it after changing a sound, then `zorvek-author sounds` to see the loudness table
(docs/audio.md lists the levels the clips are balanced to).

    scripts/sounds/make_sounds.py            # writes every clip
    scripts/sounds/make_sounds.py Music Cheer   # writes only these
"""
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "Assets", "Data", "Sounds")


# ---------------------------------------------------------------------------------------------
# Writing recipes

def r3(x):
    """Rounds times and levels so the files stay short and stable."""
    if isinstance(x, float):
        v = round(x, 4)
        return int(v) if v == int(v) and abs(v) < 1e6 else v
    return x


def clean(o):
    if isinstance(o, dict):
        return {k: clean(v) for k, v in o.items()}
    if isinstance(o, list):
        return [clean(v) for v in o]
    return r3(o)


def dump(o, indent=0):
    """JSON with one note per line: readable and small."""
    pad = "  " * indent
    if isinstance(o, dict):
        if not o:
            return "{}"
        if all(not isinstance(v, (dict, list)) for v in o.values()) and len(o) <= 6:
            return json.dumps(o, separators=(", ", ": "))
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(o, list):
        if not o:
            return "[]"
        if all(not isinstance(v, (dict, list)) for v in o):
            return json.dumps(o)
        items = [f"{pad}  {dump(v, indent + 1)}" for v in o]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(o)


def write(name, fields):
    path = os.path.join(OUT, name + ".json")
    text = dump({"type": "AudioClip", "fields": clean(fields)}) + "\n"
    with open(path, "w") as f:
        f.write(text)
    print(f"wrote {os.path.relpath(path, ROOT)} ({len(text)} bytes)")


def env(attack=0.005, decay=0.0, sustain=1.0, release=0.02, curve=1.0):
    return {"attack": attack, "decay": decay, "sustain": sustain, "release": release, "curve": curve}


def note(time, length, pitch=None, volume=1.0, frequency=None):
    n = {"time": time, "length": length}
    if pitch is not None:
        n["pitch"] = pitch
    if frequency is not None:
        n["frequency"] = frequency
    if volume != 1.0:
        n["volume"] = volume
    return n


NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]


def midi_name(m):
    return f"{NAMES[m % 12]}{m // 12 - 1}"


def midi(name):
    letter = name[0]
    rest = name[1:]
    semis = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}[letter]
    if rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return (int(rest) + 1) * 12 + semis


def transpose(name, semitones):
    return midi_name(midi(name) + semitones)


# ---------------------------------------------------------------------------------------------
# Wing sounds. Their beats sit where the wing animator's down-strokes are: the flapping state
# beats every 0.4 s with its push a quarter of the way in, hovering every 0.5 s, and take-off
# pushes at 0.17 s and 0.5 s.

def wing_beat(at, gate, low, high, volume, seed):
    """One stroke: air pushed by feathers, a soft filtered-noise swell with a feathery flutter."""
    return {
        "wave": "noise", "filter": "bandpass", "cutoff": low, "cutoffEnd": high, "resonance": 0.8,
        "start": at, "duration": gate, "volume": volume, "seed": seed,
        "tremoloRate": 38, "tremoloDepth": 0.35,
        "envelope": env(attack=gate * 0.8, release=0.14, curve=2),
    }


def flap():
    # Four strokes of 0.4 s, each a little different, and a lighter up-stroke rustle between.
    layers = []
    vols = [1.0, 0.9, 0.96, 0.86]
    for i in range(4):
        t = i * 0.4
        layers.append(wing_beat(t + 0.03, 0.08, 500 + 40 * i, 1300 - 60 * i, vols[i], 11 + i))
        layers.append({
            "wave": "noise", "filter": "highpass", "cutoff": 2600, "start": t + 0.27, "duration": 0.03,
            "volume": 0.18 * vols[i], "seed": 21 + i, "envelope": env(attack=0.02, release=0.06, curve=2),
        })
    return {"length": 1.6, "wrap": True, "peak": 0.48, "layers": layers}


def slow_flight():
    # Hovering: deeper, broader strokes every 0.5 s over a steady breath of air.
    layers = [{
        "wave": "noise", "filter": "lowpass", "cutoff": 700, "resonance": 0.7, "duration": 2.0,
        "volume": 0.25, "seed": 31, "envelope": env(attack=1.0, release=1.0),
    }]
    for i in range(4):
        layers.append(wing_beat(i * 0.5 + 0.04, 0.1, 320 + 30 * (i % 2), 900, [1, 0.92, 0.97, 0.9][i], 33 + i))
    return {"length": 2.0, "wrap": True, "peak": 0.5, "layers": layers}


def take_off():
    # Feathers ruffle, two hard strokes and the air rising under the wings.
    layers = [
        {"wave": "noise", "filter": "bandpass", "cutoff": 3000, "resonance": 1.2, "duration": 0.08,
         "volume": 0.35, "seed": 41, "tremoloRate": 45, "tremoloDepth": 0.6,
         "envelope": env(attack=0.01, release=0.06, curve=2)},
        wing_beat(0.08, 0.09, 450, 1500, 1.0, 42),
        wing_beat(0.41, 0.09, 500, 1600, 0.9, 43),
        {"wave": "noise", "filter": "bandpass", "cutoff": 400, "cutoffEnd": 1800, "resonance": 1.0,
         "start": 0.1, "duration": 0.5, "volume": 0.45, "seed": 44,
         "envelope": env(attack=0.3, release=0.25, curve=2)},
    ]
    return {"peak": 0.8, "layers": layers}


# ---------------------------------------------------------------------------------------------
# Event sounds

def collect():
    # A letter: a bright, quick rising blip.
    return {"peak": 0.8, "reverb": {"mix": 0.15, "decay": 0.6, "damping": 0.5}, "layers": [
        {"wave": "square", "filter": "lowpass", "cutoff": 3500, "volume": 0.45,
         "envelope": env(attack=0.002, decay=0.08, sustain=0.4, release=0.08, curve=2),
         "notes": [note(0, 0.05, "E6"), note(0.06, 0.09, "B6")]},
        {"wave": "sine", "volume": 0.8,
         "envelope": env(attack=0.002, decay=0.1, sustain=0.4, release=0.1, curve=2),
         "notes": [note(0, 0.05, "E6"), note(0.06, 0.09, "B6")]},
    ]}


def pop():
    # A balloon: a sharp crack of rubber, a hollow thump and a few flapping shreds.
    return {"peak": 0.85, "layers": [
        {"wave": "noise", "filter": "highpass", "cutoff": 1200, "duration": 0.004, "volume": 1.0, "seed": 51,
         "envelope": env(attack=0.0005, release=0.07, curve=3)},
        {"wave": "noise", "filter": "bandpass", "cutoff": 2400, "cutoffEnd": 900, "resonance": 1.5,
         "duration": 0.02, "volume": 0.7, "seed": 52, "envelope": env(attack=0.001, release=0.09, curve=2)},
        {"wave": "sine", "frequency": 220, "frequencyEnd": 90, "duration": 0.03, "volume": 0.5,
         "envelope": env(attack=0.001, release=0.08, curve=2)},
        {"wave": "noise", "filter": "bandpass", "cutoff": 1800, "resonance": 1.0, "start": 0.03, "volume": 0.2,
         "seed": 53, "envelope": env(attack=0.002, release=0.03, curve=2),
         "notes": [note(0, 0.01), note(0.035, 0.008, volume=0.7), note(0.06, 0.006, volume=0.45)]},
    ]}


def pickup(rng):
    # A message: paper crinkling as it is caught, with a soft two-note "got it" under it.
    crinkles = []
    t = 0.0
    while t < 0.32:
        crinkles.append(note(t, rng.uniform(0.004, 0.018), volume=rng.uniform(0.35, 1.0)))
        t += rng.uniform(0.012, 0.045)
    return {"peak": 0.8, "reverb": {"mix": 0.12, "decay": 0.5, "damping": 0.5}, "layers": [
        {"wave": "noise", "filter": "bandpass", "cutoff": 4200, "resonance": 1.3, "volume": 0.9, "seed": 61,
         "envelope": env(attack=0.001, release=0.025, curve=2), "notes": crinkles},
        {"wave": "noise", "filter": "bandpass", "cutoff": 900, "cutoffEnd": 3200, "resonance": 0.8,
         "duration": 0.16, "volume": 0.35, "seed": 62, "envelope": env(attack=0.08, release=0.12, curve=2)},
        {"wave": "triangle", "filter": "lowpass", "cutoff": 3000, "start": 0.05, "volume": 0.45,
         "envelope": env(attack=0.004, decay=0.12, sustain=0.25, release=0.12, curve=2),
         "notes": [note(0, 0.06, "A5"), note(0.08, 0.12, "E6")]},
    ]}


def win():
    # All six letters: a bright brass fanfare, G - C - E - G, then a held C major chord.
    brass = {"wave": "saw", "filter": "lowpass", "cutoff": 900, "cutoffEnd": 3200, "resonance": 0.9,
             "unison": 3, "detune": 12, "volume": 0.5, "vibratoRate": 5.5, "vibratoDepth": 0.06,
             "envelope": env(attack=0.02, decay=0.15, sustain=0.75, release=0.3, curve=2)}
    lead = dict(brass, notes=[note(0, 0.11, "G4"), note(0.14, 0.11, "C5"), note(0.28, 0.11, "E5"),
                              note(0.42, 0.9, "G5")])
    chord = dict(brass, volume=0.3, start=0.42,
                 notes=[note(0, 0.9, "C4"), note(0, 0.9, "E4"), note(0, 0.9, "G4"), note(0, 0.9, "C5")])
    shimmer = {"wave": "sine", "start": 0.42, "volume": 0.25,
               "envelope": env(attack=0.005, decay=0.6, sustain=0.0, release=0.3, curve=3),
               "notes": [note(0, 0.6, "C7"), note(0.1, 0.6, "G6"), note(0.2, 0.6, "E7")]}
    return {"peak": 0.85, "reverb": {"mix": 0.25, "decay": 1.4, "damping": 0.4},
            "layers": [lead, chord, shimmer]}


def warp():
    # A warp: a tone sliding up through a widening wobble, with air rushing past.
    return {"peak": 0.8, "reverb": {"mix": 0.25, "decay": 1.0, "damping": 0.3}, "layers": [
        {"wave": "triangle", "frequency": 180, "frequencyEnd": 1400, "duration": 0.7, "volume": 0.6,
         "vibratoRate": 9, "vibratoDepth": 1.5, "unison": 2, "detune": 30,
         "envelope": env(attack=0.05, release=0.25, curve=2)},
        {"wave": "sine", "frequency": 360, "frequencyEnd": 2800, "duration": 0.7, "volume": 0.25,
         "vibratoRate": 9, "vibratoDepth": 1.5, "envelope": env(attack=0.1, release=0.25, curve=2)},
        {"wave": "noise", "filter": "bandpass", "cutoff": 600, "cutoffEnd": 4000, "resonance": 2.0,
         "duration": 0.6, "volume": 0.5, "seed": 71, "envelope": env(attack=0.3, release=0.3, curve=2)},
    ]}


def bell(pitch, at, volume, ring=0.9):
    """A small struck bell: the note and two softer, higher partials that die sooner."""
    hz = 440.0 * 2 ** ((midi(pitch) - 69) / 12)
    return [
        {"wave": "sine", "start": at, "volume": volume,
         "envelope": env(attack=0.002, decay=ring, sustain=0.0, release=0.2, curve=2.5),
         "notes": [note(0, ring, frequency=hz)]},
        {"wave": "sine", "start": at, "volume": volume * 0.35,
         "envelope": env(attack=0.001, decay=ring * 0.45, sustain=0.0, release=0.1, curve=3),
         "notes": [note(0, ring * 0.45, frequency=hz * 2.76)]},
        {"wave": "sine", "start": at, "volume": volume * 0.15,
         "envelope": env(attack=0.001, decay=ring * 0.25, sustain=0.0, release=0.05, curve=3),
         "notes": [note(0, ring * 0.25, frequency=hz * 5.4)]},
    ]


def delivered():
    # A delivery: a rising chime of four bells.
    layers = []
    for i, p in enumerate(["G5", "B5", "D6", "G6"]):
        layers += bell(p, i * 0.09, 0.55 if i < 3 else 0.7, ring=0.9 if i < 3 else 1.3)
    return {"peak": 0.8, "reverb": {"mix": 0.3, "decay": 1.5, "damping": 0.4}, "layers": layers}


def cheer(rng):
    # The end of the clock: a crowd calling out, rising "aah"s and "woo"s over a hubbub and claps.
    # Each voice is a saw note shaped by two formant filters; a voice's glide comes from its group.
    layers = []
    groups = [  # (glide ratio, first formant, second formant, voices)
        (1.35, 750, 1150, 9),   # "aah" rising
        (1.6, 450, 900, 8),     # "woo" rising more
        (1.15, 800, 1250, 8),   # "ey"
    ]
    for g, (ratio, f1, f2, count) in enumerate(groups):
        notes = []
        for _ in range(count):
            hz = rng.uniform(170, 420)
            notes.append(note(rng.uniform(0.0, 0.35), rng.uniform(0.5, 1.1), frequency=round(hz, 1),
                              volume=rng.uniform(0.5, 1.0)))
        for cutoff, vol in ((f1, 0.55), (f2, 0.35)):
            layers.append({
                "wave": "saw", "frequency": 100, "frequencyEnd": 100 * ratio, "filter": "bandpass",
                "cutoff": cutoff, "resonance": 2.5, "volume": vol, "vibratoRate": 5.5 + g, "vibratoDepth": 0.35,
                "envelope": env(attack=0.1, decay=0.3, sustain=0.7, release=0.5, curve=2), "notes": notes,
            })
    # The hubbub of many more voices, swelling and falling away.
    layers.append({"wave": "noise", "filter": "bandpass", "cutoff": 1000, "resonance": 1.2, "duration": 1.2,
                   "volume": 0.35, "seed": 81, "tremoloRate": 7, "tremoloDepth": 0.4,
                   "envelope": env(attack=0.15, decay=0.4, sustain=0.6, release=0.9, curve=2)})
    claps = []
    t = 0.25
    while t < 1.9:
        claps.append(note(t, 0.004, volume=rng.uniform(0.3, 1.0) * (1.0 - 0.4 * t / 1.9)))
        t += rng.uniform(0.025, 0.07)
    layers.append({"wave": "noise", "filter": "bandpass", "cutoff": 1800, "resonance": 0.9, "volume": 0.4,
                   "seed": 82, "envelope": env(attack=0.001, release=0.035, curve=3), "notes": claps})
    return {"peak": 0.85, "reverb": {"mix": 0.3, "decay": 1.2, "damping": 0.5}, "layers": layers}


def ding():
    # The results screen: one clear bell, E6, for every change it reveals.
    return {"peak": 0.8, "reverb": {"mix": 0.2, "decay": 1.0, "damping": 0.4},
            "layers": bell("E6", 0.0, 0.8, ring=0.7)}


def thud():
    # The ragdoll hitting something: a small body's dull knock; the one-shot's scale follows the impact.
    return {"peak": 0.7, "layers": [
        {"wave": "sine", "frequency": 180, "frequencyEnd": 70, "duration": 0.04, "volume": 1.0,
         "envelope": env(attack=0.001, release=0.16, curve=3)},
        {"wave": "noise", "filter": "lowpass", "cutoff": 900, "cutoffEnd": 250, "duration": 0.015,
         "volume": 0.8, "seed": 91, "envelope": env(attack=0.001, release=0.09, curve=2)},
        {"wave": "noise", "filter": "bandpass", "cutoff": 2500, "resonance": 1.0, "duration": 0.005,
         "volume": 0.25, "seed": 92, "envelope": env(attack=0.0005, release=0.03, curve=3)},
    ]}


def wind():
    # Wind past the bird, 12 s before it repeats: a dark rush with slow gusts and a faint whistle.
    # Every wobble makes whole cycles in the loop, so it joins without a seam.
    return {"length": 12.0, "wrap": True, "peak": 0.36, "layers": [
        {"wave": "noise", "filter": "lowpass", "cutoff": 450, "resonance": 0.7, "duration": 12.0,
         "volume": 1.0, "seed": 101, "tremoloRate": 3 / 12, "tremoloDepth": 0.35,
         "envelope": env(attack=3.0, release=3.0)},
        {"wave": "noise", "filter": "bandpass", "cutoff": 900, "resonance": 1.0, "duration": 12.0,
         "volume": 0.45, "seed": 102, "tremoloRate": 5 / 12, "tremoloDepth": 0.6,
         "envelope": env(attack=3.0, release=3.0)},
        {"wave": "noise", "filter": "bandpass", "cutoff": 1700, "resonance": 4.0, "duration": 12.0,
         "volume": 0.12, "seed": 103, "tremoloRate": 7 / 12, "tremoloDepth": 0.8,
         "envelope": env(attack=3.0, release=3.0)},
    ]}


# ---------------------------------------------------------------------------------------------
# Music: a calm piece in F major at 70 beats a minute, seven sections of eight bars (about 3 min
# 12 s) that loops into its own beginning. Pads and bass throughout; a mallet arpeggio, a flute
# melody, a bell counter-melody and a soft shaker come and go, so no section repeats as it was.

TEMPO = 70
BEAT = 60.0 / TEMPO
BAR = 4

# Chords: bass root and the pad's voicing.
CHORDS = {
    "Fmaj7": ("F2", ["F3", "A3", "C4", "E4"]),
    "Dm9": ("D2", ["F3", "A3", "C4", "E4"]),
    "Bbmaj7": ("Bb1", ["F3", "A3", "D4", "F4"]),
    "Cadd9": ("C2", ["G3", "C4", "D4", "E4"]),
    "Am7": ("A1", ["G3", "C4", "E4", "A4"]),
    "Csus": ("C2", ["F3", "G3", "C4", "D4"]),
    "Gm7": ("G1", ["F3", "Bb3", "D4", "G4"]),
    "F/A": ("A1", ["F3", "A3", "C4", "F4"]),
    "Dm7": ("D2", ["F3", "A3", "C4", "D4"]),
    "Ebmaj7": ("Eb2", ["G3", "Bb3", "D4", "G4"]),
    "C": ("C2", ["E3", "G3", "C4", "E4"]),
    "F": ("F2", ["F3", "A3", "C4", "F4"]),
}
PROG_A = ["Fmaj7", "Dm9", "Bbmaj7", "Cadd9", "Fmaj7", "Am7", "Bbmaj7", "Csus"]
PROG_B = ["Gm7", "Am7", "Bbmaj7", "F/A", "Gm7", "Dm7", "Ebmaj7", "Csus"]
PROG_C = ["Dm7", "Bbmaj7", "F", "C", "Dm7", "Bbmaj7", "Gm7", "Csus"]

# Melodies as (beat in the section, beats held, pitch).
MELODY_A = [
    (0.5, 0.5, "A4"), (1, 1, "C5"), (2, 1, "D5"), (3, 1, "C5"), (4, 3, "A4"),
    (8.5, 0.5, "F4"), (9, 1, "G4"), (10, 1, "A4"), (11, 1, "D5"), (12, 2, "C5"), (14, 2, "G4"),
    (16.5, 0.5, "A4"), (17, 1, "C5"), (18, 1, "D5"), (19, 1, "F5"), (20, 3, "E5"),
    (24, 1, "D5"), (25, 1, "C5"), (26, 1, "A4"), (27, 1, "G4"), (28, 4, "G4"),
]
MELODY_B = [
    (0, 1.5, "D5"), (1.5, 0.5, "C5"), (2, 1, "Bb4"), (3, 1, "A4"), (4, 1, "G4"), (5, 1, "A4"), (6, 2, "C5"),
    (8, 1.5, "D5"), (9.5, 0.5, "F5"), (10, 1, "E5"), (11, 1, "D5"), (12, 3, "C5"),
    (16, 1, "Bb4"), (17, 1, "D5"), (18, 1.5, "F5"), (19.5, 0.5, "E5"), (20, 2, "D5"), (22, 2, "A4"),
    (24, 1, "G4"), (25, 1, "Bb4"), (26, 1.5, "D5"), (27.5, 0.5, "Eb5"), (28, 4, "C5"),
]
# A variation of the first melody for its return: same shape, answered a little higher.
MELODY_A2 = [
    (0.5, 0.5, "A4"), (1, 1, "C5"), (2, 1, "D5"), (3, 1, "F5"), (4, 3, "E5"),
    (8.5, 0.5, "F5"), (9, 1, "E5"), (10, 1, "D5"), (11, 1, "C5"), (12, 3, "D5"),
    (16.5, 0.5, "C5"), (17, 1, "A4"), (18, 1, "C5"), (19, 1, "D5"), (20, 3, "C5"),
    (24, 1, "A4"), (25, 1, "G4"), (26, 2, "F4"), (28, 4, "G4"),
]
# Bell counter-melody for the third progression, two notes a bar.
BELLS_C = ["F5", "A5", "D5", "F5", "C6", "A5", "G5", "E5", "A5", "F5", "D6", "A5", "Bb5", "G5", "G5", None]

# Arpeggio patterns: indices into the pad voicing (lifted an octave), one per eighth; None rests.
ARP_1 = [0, 2, 1, 3, 2, 1, None, 2]
ARP_2 = [0, None, 2, 3, None, 2, 1, None]
ARP_3 = [3, None, None, 2, None, None, 1, None]

# The form: progression, arpeggio (and its level), melody, bells, shaker, bass fifths.
SECTIONS = [
    (PROG_A, None, 0.0, None, False, False, False),
    (PROG_A, ARP_1, 1.0, None, False, False, False),
    (PROG_A, ARP_1, 0.6, MELODY_A, False, False, False),
    (PROG_B, ARP_2, 0.8, MELODY_B, False, True, True),
    (PROG_C, ARP_3, 0.7, None, True, True, True),
    (PROG_A, ARP_2, 0.55, MELODY_A2, False, False, False),
    (PROG_B, ARP_1, 0.7, None, False, True, False),
]


def music():
    pad, bass, arp, flute, bells, shaker = [], [], [], [], [], []
    rng = random.Random(7)
    beat = 0.0
    for s, (prog, pattern, arp_level, melody, with_bells, with_shaker, fifths) in enumerate(SECTIONS):
        # Sections breathe: the first and last are a little softer.
        level = [0.85, 0.95, 1.0, 1.0, 1.0, 0.95, 0.85][s]
        for b, name in enumerate(prog):
            root, voicing = CHORDS[name]
            at = beat + b * BAR
            if s == 0:
                # The opening: the chords a step higher (their lowest note lifted an octave), and
                # the bass waits two bars.
                voicing = voicing[1:] + [transpose(voicing[0], 12)]
            for p in voicing:
                pad.append(note(at, BAR, p, volume=0.9 * level))
            if s > 0 or b >= 2:
                bass.append(note(at, 3.5 if fifths else BAR - 0.25, root, volume=level))
            if fifths:
                bass.append(note(at + 3.5, 0.4, transpose(root, 7), volume=0.6 * level))
            if pattern:
                for i, k in enumerate(pattern):
                    if k is None:
                        continue
                    accent = 1.0 if i % 4 == 0 else 0.75
                    arp.append(note(at + i * 0.5, 0.45, transpose(voicing[k], 12),
                                    volume=round(arp_level * accent * level * rng.uniform(0.9, 1.0), 3)))
            if with_shaker:
                for i in range(8):
                    v = (0.9 if i % 2 else 0.5) * rng.uniform(0.8, 1.0)
                    shaker.append(note(at + i * 0.5 + 0.02 * rng.random(), 0.03, volume=round(v * level, 3)))
            if with_bells:
                for k in range(2):
                    p = BELLS_C[b * 2 + k]
                    if p:
                        bells.append(note(at + k * 2, 0.2, p, volume=0.9 * level))
        if melody:
            for (t, length, p) in melody:
                flute.append(note(beat + t, length - 0.1, p, volume=level))
        beat += len(prog) * BAR

    length = beat * BEAT
    layers = [
        {"wave": "saw", "filter": "lowpass", "cutoff": 1000, "resonance": 0.7, "unison": 3, "detune": 14,
         "volume": 0.16, "reverbSend": 0.8,
         "envelope": env(attack=1.2, decay=1.0, sustain=0.8, release=1.8), "notes": pad},
        {"wave": "triangle", "filter": "lowpass", "cutoff": 420, "volume": 0.5, "reverbSend": 0.2,
         "envelope": env(attack=0.03, decay=1.8, sustain=0.55, release=0.5, curve=2), "notes": bass},
        {"wave": "triangle", "filter": "lowpass", "cutoff": 3000, "volume": 0.28, "reverbSend": 0.9,
         "envelope": env(attack=0.004, decay=0.5, sustain=0.0, release=0.3, curve=2.5), "notes": arp},
        {"wave": "sine", "volume": 0.32, "vibratoRate": 4.8, "vibratoDepth": 0.1, "reverbSend": 0.8,
         "echoDelay": round(0.75 * BEAT, 4), "echoFeedback": 0.3, "echoMix": 0.3,
         "envelope": env(attack=0.07, decay=0.3, sustain=0.8, release=0.4), "notes": flute},
        {"wave": "triangle", "filter": "lowpass", "cutoff": 1600, "volume": 0.08, "vibratoRate": 4.8,
         "vibratoDepth": 0.1, "reverbSend": 0.8,
         "envelope": env(attack=0.09, decay=0.3, sustain=0.8, release=0.4), "notes": flute},
        {"wave": "sine", "volume": 0.16, "reverbSend": 1.0,
         "envelope": env(attack=0.002, decay=1.6, sustain=0.0, release=0.6, curve=2.5), "notes": bells},
        {"wave": "noise", "filter": "highpass", "cutoff": 6500, "volume": 0.05, "seed": 111, "reverbSend": 0.3,
         "envelope": env(attack=0.004, release=0.04, curve=2), "notes": shaker},
    ]
    # The mix's loudest sample before "peak" scales it (zorvek-author sounds prints it): with it
    # the music is heard while the game makes it. The game's sound test fails when it is stale.
    return {"sampleRate": 22050, "length": round(length, 4), "wrap": True, "tempo": TEMPO, "peak": 0.68,
            "mixPeak": MUSIC_MIX_PEAK,
            "reverb": {"mix": 0.35, "decay": 2.6, "damping": 0.5}, "layers": layers}


# ---------------------------------------------------------------------------------------------

MUSIC_MIX_PEAK = 2.9422


def clips():
    rng = random.Random(2024)
    return {
        "Flap": flap,
        "SlowFlight": slow_flight,
        "TakeOff": take_off,
        "Collect": collect,
        "Pop": pop,
        "Pickup": lambda: pickup(random.Random(6)),
        "Win": win,
        "Warp": warp,
        "Delivered": delivered,
        "Cheer": lambda: cheer(random.Random(9)),
        "Ding": ding,
        "Wind": wind,
        "Thud": thud,
        "Music": music,
    }


def main(argv):
    made = clips()
    wanted = argv or list(made)
    unknown = [n for n in wanted if n not in made]
    if unknown:
        print("make_sounds: no such clip: " + ", ".join(unknown) + " (one of " + ", ".join(made) + ")",
              file=sys.stderr)
        return 2
    for name in wanted:
        write(name, made[name]())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
