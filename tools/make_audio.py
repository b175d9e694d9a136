#!/usr/bin/env python3
"""Synthesizes the demo's music loops and sound effects with sox into content/Audio/.

Music: a soft pad of the chord tones, a bass on the root, a plucked melody over them and a
touch of reverb; mono 22.05 kHz OGG at a modest quality, so the whole folder stays small.
Effects are short OGG files. Run from anywhere: python3 tools/make_audio.py
(--menu makes only the menus' clips).
"""
import os
import shutil
import subprocess
import sys
import tempfile

RATE = 22050
QUALITY = "1"  # Vorbis quality; mono 22 kHz needs little more for soft material
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "Audio")

NOTES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
         "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def freq(note):
    """'A4' -> 440.0; 'Bb3' -> 233.08."""
    name, octave = note[:-1], int(note[-1])
    midi = 12 * (octave + 1) + NOTES[name]
    return 440.0 * 2 ** ((midi - 69) / 12)


def sox(*args):
    subprocess.run(["sox", "-R", "-V1", *map(str, args)], check=True)


class Track:
    def __init__(self, work, name):
        self.work, self.name, self.count = work, name, 0

    def tmp(self):
        self.count += 1
        return os.path.join(self.work, f"{self.name}_{self.count:04d}.wav")

    def tone(self, seconds, wave, hz, gain, attack, release, extra=()):
        path = self.tmp()
        sox("-n", "-r", RATE, "-c", 1, path, "synth", f"{seconds:.4f}", wave, f"{hz:.3f}",
            "vol", gain, "fade", "h", attack, f"{seconds:.4f}", release, *extra)
        return path

    def silence(self, seconds):
        path = self.tmp()
        sox("-n", "-r", RATE, "-c", 1, path, "trim", 0, f"{seconds:.4f}")
        return path

    def concat(self, parts):
        path = self.tmp()
        sox(*parts, path)
        return path

    def mix(self, parts):
        path = self.tmp()
        sox("-m", *parts, path)
        return path


def music(work, name, chords, chord_seconds, melody, beat, pad_gain=0.16, bass_gain=0.22,
          lead_gain=0.28, lead_wave="pluck", pulse=None):
    """chords: lists of notes; melody: (note or None, beats) filling the same length."""
    t = Track(work, name)
    total = chord_seconds * len(chords)

    pads, basses = [], []
    for chord in chords:
        voices = []
        for i, note in enumerate(chord):
            hz = freq(note)
            # Two slightly detuned voices per note give the pad its slow shimmer.
            voices.append(t.tone(chord_seconds, "sine", hz, pad_gain, 0.9, 1.1))
            voices.append(t.tone(chord_seconds, "triangle", hz * 1.004, pad_gain * 0.35, 1.2, 1.2))
        pads.append(t.mix(voices))
        root = freq(chord[0]) / 2
        if pulse:
            # A throbbing bass for the tense loop: the root pulses on each beat.
            beats = int(round(chord_seconds / beat))
            hits = [t.tone(beat, "sine", root, bass_gain, 0.02, beat * 0.8) for _ in range(beats)]
            basses.append(t.concat(hits))
        else:
            basses.append(t.tone(chord_seconds, "sine", root, bass_gain, 0.3, 0.8))
    pad = t.concat(pads)
    bass = t.concat(basses)

    notes = []
    for note, beats in melody:
        seconds = beats * beat
        if note is None:
            notes.append(t.silence(seconds))
        else:
            notes.append(t.tone(seconds, lead_wave, freq(note), lead_gain, 0.01, seconds * 0.7))
    lead = t.concat(notes)

    mixed = t.mix([pad, bass, lead])
    out = os.path.join(OUT, name + ".ogg")
    # Reverb for space; the tail is cut so the loop keeps its length, and the edges are
    # faded a little so the loop point does not click.
    sox(mixed, "-C", QUALITY, out, "reverb", 45, 50, 80, "trim", 0, f"{total:.3f}",
        "fade", "q", 0.25, f"{total:.3f}", 0.6, "norm", -4)
    return out


def night_theme(work):
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["D3", "F3", "A3"], ["E3", "G#3", "B3"]] * 2
    m = [("E5", 1), ("C5", 1), ("A4", 2), ("B4", 1), ("C5", 1), ("A4", 2),
         ("F4", 1), ("A4", 1), ("C5", 2), ("E5", 2), ("D5", 2),
         ("D5", 1), ("C5", 1), ("A4", 2), ("F4", 2), (None, 2),
         ("E4", 1), ("G#4", 1), ("B4", 2), ("E5", 3), (None, 1),
         ("E5", 1), ("C5", 1), ("A4", 2), ("B4", 1), ("C5", 1), ("E5", 2),
         ("F5", 2), ("E5", 1), ("C5", 1), ("A4", 4),
         ("D5", 1), ("F5", 1), ("E5", 2), ("D5", 1), ("C5", 1), ("A4", 2),
         ("B4", 2), ("G#4", 2), ("A4", 4)]
    # 100 beats per minute, eight beats a chord: 38.4 s
    return music(work, "night_theme", chords, 4.8, m, 0.6, lead_gain=0.24)


def morning_theme(work):
    chords = [["C4", "E4", "G4"], ["G3", "B3", "D4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"]] * 2
    m = [("G5", 1), ("E5", 1), ("C5", 1), ("E5", 1), ("D5", 2), ("G4", 2),
         ("B4", 1), ("D5", 1), ("G5", 2), ("F5", 1), ("D5", 1), ("B4", 2),
         ("C5", 1), ("E5", 1), ("A5", 2), ("G5", 1), ("E5", 1), ("C5", 2),
         ("A4", 1), ("C5", 1), ("F5", 2), ("E5", 1), ("C5", 1), ("A4", 2),
         ("G5", 1), ("E5", 1), ("C5", 1), ("E5", 1), ("G5", 2), ("B5", 2),
         ("A5", 1), ("G5", 1), ("D5", 2), ("B4", 2), ("D5", 2),
         ("E5", 2), ("C5", 1), ("A4", 1), ("C5", 2), ("E5", 2),
         ("F5", 1), ("E5", 1), ("C5", 2), ("C5", 4)]
    # 100 beats per minute, eight beats a chord: 38.4 s
    return music(work, "morning_theme", chords, 4.8, m, 0.6, pad_gain=0.14, lead_gain=0.3)


def tension_theme(work):
    chords = [["D3", "F3", "A3"], ["Bb2", "D3", "F3"], ["G2", "Bb2", "D3"], ["A2", "C#3", "E3"]] * 2
    m = [(None, 2), ("A4", 1), ("Bb4", 1), ("A4", 2), (None, 2),
         (None, 2), ("F4", 1), ("G4", 1), ("F4", 2), ("D4", 2),
         (None, 2), ("G4", 1), ("A4", 1), ("Bb4", 2), ("A4", 2),
         ("C#5", 2), ("E5", 2), ("D5", 4),
         (None, 2), ("A4", 1), ("Bb4", 1), ("D5", 2), ("C5", 2),
         ("Bb4", 2), ("A4", 2), ("F4", 4),
         (None, 2), ("G4", 1), ("Bb4", 1), ("D5", 2), ("Bb4", 2),
         ("A4", 2), ("C#5", 2), ("A4", 4)]
    # 120 beats per minute, eight beats a chord: 32 s
    return music(work, "tension_theme", chords, 4.0, m, 0.5, pad_gain=0.13, bass_gain=0.3,
                 lead_gain=0.22, pulse=True)


def music_box_theme(work):
    # A slow waltz on a high pluck over a thin pad: the tune of Grandma's music box.
    chords = [["E4", "G4", "B4"], ["C4", "E4", "G4"], ["A3", "C4", "E4"], ["B3", "D#4", "F#4"]] * 2
    m = [("B5", 1), ("G5", 1), ("E5", 1), ("G5", 2), ("B5", 1),
         ("C6", 1), ("G5", 1), ("E5", 1), ("C5", 3),
         ("A5", 1), ("E5", 1), ("C5", 1), ("E5", 2), ("A5", 1),
         ("F#5", 2), ("D#5", 1), ("B4", 3),
         ("E5", 1), ("G5", 1), ("B5", 1), ("E6", 2), ("D6", 1),
         ("C6", 1), ("B5", 1), ("G5", 1), ("E5", 3),
         ("C5", 1), ("E5", 1), ("A5", 1), ("G5", 1), ("F#5", 1), ("E5", 1),
         ("D#5", 2), ("F#5", 1), ("E5", 3)]
    # 90 beats per minute, six beats a chord: 32 s
    return music(work, "music_box_theme", chords, 4.0, m, 2 / 3, pad_gain=0.1, bass_gain=0.14,
                 lead_gain=0.3)


def effect(name, *commands):
    """Renders a list of sox effect chains (one per layer) mixed together."""
    work = tempfile.mkdtemp(prefix="velmora-sfx-")
    try:
        layers = []
        for i, chain in enumerate(commands):
            path = os.path.join(work, f"{i}.wav")
            sox("-n", "-r", RATE, "-c", 1, path, *chain)
            layers.append(path)
        out = os.path.join(OUT, name + ".ogg")
        if len(layers) > 1:
            sox("-m", *layers, "-C", QUALITY, out, "norm", -3)
        else:
            sox(layers[0], "-C", QUALITY, out, "norm", -3)
        return out
    finally:
        shutil.rmtree(work, ignore_errors=True)


def effects():
    made = []
    # Two steps on an old wooden stair: a low, rough, wavering groan each.
    creak = ["synth", 0.55, "square", "95:150", "vol", 0.4, "tremolo", 28, 85,
             "bandpass", 900, "1.5q", "overdrive", 8, "fade", "h", 0.06, 0.55, 0.3]
    creak2 = ["synth", 0.7, "square", "130:85", "vol", 0.35, "tremolo", 22, 90,
              "bandpass", 750, "1.5q", "overdrive", 8, "fade", "h", 0.08, 0.7, 0.35]
    made.append(effect("stairs_creak",
                       creak + ["pad", 0.05, 0.9],
                       creak2 + ["pad", 0.75, 0.1],
                       ["synth", 1.6, "brownnoise", "vol", 0.05, "lowpass", 500, "fade", "h", 0.3, 1.6, 0.6]))
    # Three knocks on a heavy door: a low thump with a short woody click.
    knocks = []
    for start in (0.05, 0.33, 0.61):
        knocks.append(["synth", 0.16, "sine", "120:70", "vol", 0.9, "fade", "p", 0.002, 0.16, 0.15,
                       "pad", start, 1.1 - start])
        knocks.append(["synth", 0.03, "brownnoise", "vol", 0.6, "bandpass", 1600, "2q",
                       "fade", "p", 0.001, 0.03, 0.028, "pad", start, 1.2 - start])
    made.append(effect("door_knock", *knocks, ["synth", 1.3, "brownnoise", "vol", 0.01, "lowpass", 300]))
    # A soft bell: the fundamental with two inharmonic partials, ringing out.
    made.append(effect("chime",
                       ["synth", 2.4, "sine", 1046.5, "vol", 0.5, "fade", "p", 0.005, 2.4, 2.35, "reverb", 40],
                       ["synth", 2.4, "sine", 2637.0, "vol", 0.16, "fade", "p", 0.005, 1.4, 1.35, "pad", 0, 1.0],
                       ["synth", 2.4, "sine", 1568.0, "vol", 0.22, "fade", "p", 0.005, 2.0, 1.95, "pad", 0, 0.4]))
    # A page turning: a swish of filtered noise rising and falling, and the paper's flick.
    made.append(effect("page_turn",
                       ["synth", 0.5, "pinknoise", "vol", 0.5, "highpass", 1200, "lowpass", 6000,
                        "fade", "q", 0.2, 0.5, 0.25],
                       ["synth", 0.05, "whitenoise", "vol", 0.3, "highpass", 3000,
                        "fade", "p", 0.002, 0.05, 0.045, "pad", 0.38, 0.07]))
    # A fire extinguisher let off: a hard burst of hiss that thins out, over the valve's clunk.
    made.append(effect("extinguisher_hiss",
                       ["synth", 0.08, "sine", "90:50", "vol", 0.8, "fade", "p", 0.002, 0.08, 0.07],
                       ["synth", 1.8, "whitenoise", "vol", 0.6, "highpass", 1800, "lowpass", 9000,
                        "fade", "t", 0.03, 1.8, 1.1, "pad", 0.05, 0.1],
                       ["synth", 1.8, "pinknoise", "vol", 0.3, "bandpass", 700, "1q",
                        "fade", "t", 0.05, 1.8, 1.3, "pad", 0.05, 0.1]))
    # A scuffle in the dark: a body against the wall, a stumble, something falling over.
    thuds = []
    for start, hz, level in ((0.02, "110:55", 0.9), (0.32, "90:45", 0.7), (0.58, "140:60", 0.8)):
        thuds.append(["synth", 0.22, "sine", hz, "vol", level, "fade", "p", 0.002, 0.22, 0.2,
                      "pad", start, 1.0 - start])
        thuds.append(["synth", 0.06, "brownnoise", "vol", 0.5, "lowpass", 900,
                      "fade", "p", 0.002, 0.06, 0.055, "pad", start, 1.16 - start])
    made.append(effect("scuffle", *thuds, ["synth", 0.3, "pinknoise", "vol", 0.25, "bandpass", 2500, "2q",
                                           "fade", "p", 0.002, 0.3, 0.28, "pad", 0.64, 0.3]))
    # A key turning in an old lock: a scrape and two clicks of the lever.
    made.append(effect("lock_click",
                       ["synth", 0.25, "pinknoise", "vol", 0.25, "bandpass", 3200, "3q", "fade", "q", 0.05, 0.25, 0.1],
                       ["synth", 0.02, "square", 2200, "vol", 0.5, "bandpass", 2400, "2q",
                        "fade", "p", 0.001, 0.02, 0.018, "pad", 0.28, 0.5],
                       ["synth", 0.03, "square", 1500, "vol", 0.6, "bandpass", 1700, "2q",
                        "fade", "p", 0.001, 0.03, 0.028, "pad", 0.5, 0.3]))
    # Footsteps crossing a wooden floor, soft and unhurried.
    steps = []
    for i in range(5):
        start = 0.05 + i * 0.42
        steps.append(["synth", 0.09, "sine", "80:55", "vol", 0.7, "fade", "p", 0.003, 0.09, 0.08,
                      "pad", start, 2.2 - start])
        steps.append(["synth", 0.05, "brownnoise", "vol", 0.35, "bandpass", 1100, "2q",
                      "fade", "p", 0.002, 0.05, 0.045, "pad", start, 2.25 - start])
    made.append(effect("footsteps", *steps))
    return made


def menu_effects():
    """The menus' short clicks and tones: soft, brief, and quieter than the story's effects."""
    made = []
    # Opening a screen: a small rising two-note blip.
    made.append(effect("ui_open",
                       ["synth", 0.09, "sine", 660, "vol", 0.5, "fade", "p", 0.004, 0.09, 0.06],
                       ["synth", 0.12, "sine", 990, "vol", 0.45, "fade", "p", 0.004, 0.12, 0.09, "pad", 0.07, 0]))
    # Going back: the same blip falling.
    made.append(effect("ui_back",
                       ["synth", 0.09, "sine", 880, "vol", 0.5, "fade", "p", 0.004, 0.09, 0.06],
                       ["synth", 0.12, "sine", 587, "vol", 0.45, "fade", "p", 0.004, 0.12, 0.09, "pad", 0.07, 0]))
    # A slider step or a language picked: one dry tick.
    made.append(effect("ui_tick",
                       ["synth", 0.035, "square", 1800, "vol", 0.3, "bandpass", 2000, "2q",
                        "fade", "p", 0.001, 0.035, 0.03]))
    # A purchase: a bright three-note arpeggio.
    made.append(effect("ui_buy",
                       ["synth", 0.14, "sine", 784, "vol", 0.45, "fade", "p", 0.004, 0.14, 0.1],
                       ["synth", 0.14, "sine", 988, "vol", 0.45, "fade", "p", 0.004, 0.14, 0.1, "pad", 0.08, 0],
                       ["synth", 0.3, "sine", 1175, "vol", 0.45, "fade", "p", 0.004, 0.3, 0.25, "pad", 0.16, 0]))
    return made


def main():
    if not shutil.which("sox"):
        sys.exit("sox is needed (apt-get install sox libsox-fmt-all)")
    os.makedirs(OUT, exist_ok=True)
    if sys.argv[1:] == ["--menu"]:  # only the menu clips; the others stay as they are
        for path in menu_effects():
            print(f"{os.path.relpath(path, ROOT)}  {os.path.getsize(path) // 1024} KiB")
        return
    work = tempfile.mkdtemp(prefix="velmora-music-")
    try:
        made = [night_theme(work), morning_theme(work), tension_theme(work), music_box_theme(work)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    made += effects()
    made += menu_effects()
    total = 0
    for path in made:
        size = os.path.getsize(path)
        total += size
        print(f"{os.path.relpath(path, ROOT)}  {size // 1024} KiB")
    print(f"total {total // 1024} KiB")


if __name__ == "__main__":
    main()
