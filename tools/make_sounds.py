#!/usr/bin/env python3
"""Makes the game's sounds: assets/sounds/*.wav, small mono 16-bit files.

Every sound is synthesised here from sines, a few harmonics and filtered noise; the noise comes
from a fixed linear congruential sequence, so running the script again writes the same bytes.
Only the standard library is used (wave, struct, math). Which game event plays which sound, and
how loud, is the sound table's business (assets/sounds/sounds.json, docs/sound.md), not this
script's.

Usage: tools/make_sounds.py [OUT_DIR]     (default: assets/sounds beside this script's folder)
"""

import math
import os
import struct
import sys
import wave

RATE = 22050          # effects
MUSIC_RATE = 11025    # the music loop has no high partials worth the bytes
TAU = 2.0 * math.pi


class Noise:
    """White noise in [-1, 1] from a 32-bit linear congruential generator (same on every run)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2.0 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


def silence(seconds, rate=RATE):
    return [0.0] * int(round(seconds * rate))


def mix_into(out, sound, at_seconds, gain=1.0, rate=RATE):
    start = int(round(at_seconds * rate))
    need = start + len(sound)
    if need > len(out):
        out.extend([0.0] * (need - len(out)))
    for i, s in enumerate(sound):
        out[start + i] += s * gain
    return out


def tone(freq, seconds, harmonics=((1, 1.0),), attack=0.003, decay=0.3, rate=RATE):
    """A struck tone: partials (multiple, level) with a short attack and an exponential decay."""
    n = int(round(seconds * rate))
    out = []
    for i in range(n):
        t = i / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay)
        s = 0.0
        for mult, level in harmonics:
            s += level * math.sin(TAU * freq * mult * t)
        out.append(s * env)
    return fade_out(out, 0.004, rate)


def fade_out(samples, seconds, rate=RATE):
    n = min(len(samples), int(round(seconds * rate)))
    for k in range(n):
        samples[len(samples) - n + k] *= 1.0 - (k + 1) / n
    return samples


def lowpass(samples, cutoff, rate=RATE):
    a = 1.0 - math.exp(-TAU * cutoff / rate)
    y, out = 0.0, []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff, rate=RATE):
    low = lowpass(samples, cutoff, rate)
    return [x - l for x, l in zip(samples, low)]


def bandpass(samples, centre, q, rate=RATE):
    """A two-pole band-pass (constant peak gain)."""
    w = TAU * centre / rate
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def noise(seconds, seed, rate=RATE):
    g = Noise(seed)
    return [g.next() for _ in range(int(round(seconds * rate)))]


def envelope(samples, attack, decay, rate=RATE):
    out = []
    for i, s in enumerate(samples):
        t = i / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        out.append(s * env * math.exp(-t / decay))
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# The sounds ---------------------------------------------------------------------------------

def piece_tick():
    """A small stone landing on the heap: a knock of filtered noise over a short low tone."""
    knock = envelope(bandpass(noise(0.06, 11), 1800.0, 1.4), 0.0008, 0.012)
    body = tone(520.0, 0.06, ((1, 1.0), (2.7, 0.35)), attack=0.001, decay=0.015)
    return normalise(fade_out(mix_into(knock, body, 0.0, 0.6), 0.005), 0.7)


def piece_whoosh():
    """A piece thrown to the brush: noise swept up and down through a band-pass."""
    n = int(0.2 * RATE)
    src = noise(0.2, 23)
    out = []
    for i in range(n):
        t = i / n
        out.append(src[i] * math.sin(math.pi * t) ** 2)
    swept = []
    # Three bands crossfaded over the sound make a sweep from low to high.
    low, mid, high = bandpass(out, 500.0, 1.2), bandpass(out, 1100.0, 1.2), bandpass(out, 2200.0, 1.2)
    for i in range(n):
        t = i / n
        swept.append(low[i] * (1.0 - t) + mid[i] * math.sin(math.pi * t) + high[i] * t)
    return normalise(fade_out(swept, 0.01), 0.6)


def paint_scrape():
    """The brush on the road, one second that loops without a seam: a sum of partials that all
    repeat every second, with random phases and a band-shaped spectrum (a rough, soft hiss)."""
    n = RATE  # one second
    g = Noise(37)
    out = [0.0] * n
    for k in range(120, 2600, 7):  # partials at whole hertz: each repeats within the second
        level = math.exp(-((math.log(k / 700.0)) ** 2) / 0.9)
        phase = (g.next() + 1.0) * math.pi
        step = TAU * k / n
        for i in range(n):
            out[i] += level * math.sin(step * i + phase)
    # A slow grain: four bumps a second (also whole cycles, so the loop stays seamless).
    for i in range(n):
        out[i] *= 0.8 + 0.2 * math.sin(TAU * 4.0 * i / n) * math.sin(TAU * 7.0 * i / n)
    return normalise(out, 0.6)


def stage_chime():
    """A block's stage done: a clear bell, two notes a fifth apart."""
    bell = ((1, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.06))
    a = tone(note("E6"), 0.7, bell, decay=0.22)
    b = tone(note("B6"), 0.6, bell, decay=0.2)
    return normalise(mix_into(a, b, 0.07, 0.8), 0.7)


def union_chime():
    """A whole union done: a rising arpeggio of bells that rings a little longer."""
    bell = ((1, 1.0), (2.0, 0.3), (3.01, 0.1))
    out = silence(1.1)
    for i, name in enumerate(("C6", "E6", "G6", "C7")):
        mix_into(out, tone(note(name), 0.85, bell, decay=0.3), 0.085 * i, 0.8 if i < 3 else 0.6)
    return normalise(fade_out(out, 0.05), 0.75)


def coin():
    """A coin: two bright notes, the second ringing (the game raises the pitch over a streak)."""
    square = ((1, 1.0), (3, 0.25), (5, 0.08))
    first = tone(note("B5"), 0.07, square, attack=0.001, decay=0.5)
    second = tone(note("E6"), 0.3, square, attack=0.001, decay=0.1)
    out = mix_into(first, second, 0.065, 1.0)
    return normalise(fade_out(out, 0.02), 0.7)


def pay_tick():
    """Money paid into a holder, one tick a coin's worth: a tiny metallic tap."""
    tap = tone(2350.0, 0.035, ((1, 1.0), (1.5, 0.4)), attack=0.0005, decay=0.008)
    return normalise(tap, 0.6)


def purchase():
    """Money spent: a register's clack and a bright chord."""
    clack = envelope(bandpass(noise(0.05, 53), 3000.0, 1.0), 0.0005, 0.01)
    bell = ((1, 1.0), (2.0, 0.3), (3.0, 0.1))
    out = silence(0.7)
    mix_into(out, clack, 0.0, 0.8)
    for name in ("E6", "G#6", "B6"):
        mix_into(out, tone(note(name), 0.62, bell, decay=0.18), 0.05, 0.5)
    return normalise(fade_out(out, 0.03), 0.75)


def upgrade():
    """An upgrade bought: four quick notes going up."""
    voice = ((1, 1.0), (2, 0.4), (3, 0.15))
    out = silence(0.6)
    for i, name in enumerate(("C5", "E5", "G5", "C6")):
        mix_into(out, tone(note(name), 0.3, voice, attack=0.004, decay=0.09), 0.07 * i, 0.7)
    return normalise(fade_out(out, 0.03), 0.72)


def bot_hired():
    """A helper bot hired: its horn, two soft beeps."""
    horn = ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15))
    out = silence(0.45)
    for start in (0.0, 0.18):
        beep = tone(note("A4"), 0.15, horn, attack=0.01, decay=0.5)
        fifth = tone(note("E5"), 0.15, horn, attack=0.01, decay=0.5)
        mix_into(out, fade_out(beep, 0.03), start, 0.6)
        mix_into(out, fade_out(fifth, 0.03), start, 0.4)
    return normalise(lowpass(out, 3500.0), 0.7)


def unlock():
    """A holder paid in full: ta-da, a short note and a ringing major chord."""
    voice = ((1, 1.0), (2, 0.35), (3, 0.12))
    out = silence(0.9)
    mix_into(out, tone(note("G5"), 0.14, voice, decay=0.2), 0.0, 0.7)
    for name in ("C6", "E6", "G6"):
        mix_into(out, tone(note(name), 0.75, voice, decay=0.28), 0.13, 0.5)
    return normalise(fade_out(out, 0.05), 0.78)


def win():
    """The road repaired: a brassy fanfare, an arpeggio up to a long major chord."""
    brass = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12))
    out = silence(2.0)
    for i, name in enumerate(("C5", "E5", "G5")):
        mix_into(out, fade_out(tone(note(name), 0.16, brass, attack=0.01, decay=0.4), 0.03), 0.15 * i, 0.55)
    for name in ("C5", "E5", "G5", "C6"):
        mix_into(out, tone(note(name), 1.5, brass, attack=0.02, decay=0.6), 0.45, 0.35)
    return normalise(fade_out(lowpass(out, 4000.0), 0.2), 0.8)


def click():
    """An interface button: a short, soft tick."""
    return normalise(tone(3000.0, 0.018, ((1, 1.0),), attack=0.0005, decay=0.004), 0.5)


def music_calm():
    """A calm loop of eight seconds: four chords of soft pads, each faded in and out over the
    next so that their sum stays even, and the last one running into the first (a seamless loop);
    a few slow bell notes float on top."""
    rate = MUSIC_RATE
    n = 8 * rate
    out = [0.0] * n
    chords = (("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4"))
    span = 2 * rate  # each chord's place
    for c, chord in enumerate(chords):
        centre = c * span + span // 2
        for name in chord:
            f = note(name)
            for i in range(-span, span):
                w = 0.5 + 0.5 * math.cos(math.pi * i / span)  # raised cosine: neighbours sum to one
                k = (centre + i) % n
                t = k / rate
                s = math.sin(TAU * f * t) + 0.25 * math.sin(TAU * 2 * f * t) + 0.08 * math.sin(TAU * 3 * f * t)
                out[k] += 0.18 * w * s
    bell = ((1, 1.0), (2.0, 0.2))
    for at, name in ((0.5, "G5"), (2.5, "E5"), (4.5, "C5"), (5.5, "A4"), (6.5, "B4")):
        ring = tone(note(name), 1.4, bell, attack=0.01, decay=0.5, rate=rate)
        start = int(at * rate)
        for i, s in enumerate(ring):
            out[(start + i) % n] += 0.16 * s
    return normalise(lowpass(out, 2500.0, rate), 0.5)


SOUNDS = {
    "tick": piece_tick,
    "whoosh": piece_whoosh,
    "scrape": paint_scrape,
    "chime": stage_chime,
    "union": union_chime,
    "coin": coin,
    "pay_tick": pay_tick,
    "purchase": purchase,
    "upgrade": upgrade,
    "bot_hired": bot_hired,
    "unlock": unlock,
    "win": win,
    "click": click,
}


def write(path, samples, rate):
    frames = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767.0))
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out_dir, name + ".wav"), make(), RATE)
    write(os.path.join(out_dir, "music_calm.wav"), music_calm(), MUSIC_RATE)
    print("make_sounds: wrote %d sounds to %s" % (len(SOUNDS) + 1, os.path.normpath(out_dir)))


if __name__ == "__main__":
    main()
