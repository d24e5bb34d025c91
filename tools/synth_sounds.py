#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/Sound/<name>.wav.

16-bit PCM mono at 44.1 kHz, standard library only. Every noise source has its own fixed
seed, so running the script again writes the same files.

    python3 tools/synth_sounds.py [--out content/Sound]
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi


# --- building blocks ----------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(seconds, freq, shape="sine", start=0.0, glide=None):
    """An oscillator; freq may glide linearly to `glide` over the whole length."""
    n = int(seconds * RATE)
    out = []
    phase = start
    for i in range(n):
        f = freq if glide is None else freq + (glide - freq) * i / max(1, n - 1)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def decay(samples, rate, attack=0.002):
    """Exponential decay with `rate` per second after a short linear attack."""
    a = max(1, int(attack * RATE))
    out = []
    for i, v in enumerate(samples):
        t = i / RATE
        env = min(1.0, i / a) * math.exp(-rate * t)
        out.append(v * env)
    return out


def envelope(samples, attack, release):
    """Linear fade in over `attack` and out over the last `release` seconds."""
    n = len(samples)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i, v in enumerate(samples):
        g = min(1.0, i / a, (n - 1 - i) / r)
        out.append(v * max(0.0, g))
    return out


def lowpass(samples, cutoff, cutoff_end=None):
    """One-pole low-pass; the cutoff may sweep to `cutoff_end`."""
    out = []
    y = 0.0
    n = len(samples)
    for i, v in enumerate(samples):
        c = cutoff if cutoff_end is None else cutoff + (cutoff_end - cutoff) * i / max(1, n - 1)
        k = 1.0 - math.exp(-TAU * c / RATE)
        y += k * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [v - l for v, l in zip(samples, low)]


def gain(samples, g):
    return [v * g for v in samples]


def mix(*layers):
    """Adds (offset_seconds, samples) layers; plain sample lists start at 0."""
    parts = []
    for layer in layers:
        if isinstance(layer, tuple):
            parts.append((int(layer[0] * RATE), layer[1]))
        else:
            parts.append((0, layer))
    n = max(off + len(s) for off, s in parts)
    out = [0.0] * n
    for off, s in parts:
        for i, v in enumerate(s):
            out[off + i] += v
    return out


def bell(seconds, freq, rate=6.0, partials=((1.0, 1.0), (2.0, 0.35), (3.01, 0.15))):
    layers = []
    for ratio, amp in partials:
        layers.append(gain(decay(tone(seconds, freq * ratio), rate * (0.8 + ratio * 0.4)), amp))
    return mix(*layers)


def normalise(samples, peak):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


def note(name):
    """Frequency of a note such as "C5" or "F#4"."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2.0 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


def crackle(seconds, seed, density, rate):
    """Sparse random clicks that die away: embers of a firework, sparks of a bolt."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        if rng.random() < density * math.exp(-rate * t) / RATE:
            amp = rng.uniform(0.3, 1.0) * rng.choice((-1.0, 1.0))
            for j in range(min(40, n - i)):
                out[i + j] += amp * math.exp(-j / 6.0)
    return out


# --- the sounds ---------------------------------------------------------------------------

def click():
    body = decay(tone(0.045, 1900.0, glide=1500.0), 90.0, attack=0.0005)
    tick = decay(highpass(noise(0.01, 11), 3000.0), 600.0, attack=0.0002)
    return normalise(mix(body, gain(tick, 0.5)), 0.55)


def star_collect():
    a = bell(0.35, note("E6"), rate=9.0)
    b = bell(0.32, note("B6"), rate=10.0)
    shimmer = gain(decay(highpass(noise(0.3, 21), 6000.0), 14.0), 0.08)
    return normalise(mix(a, (0.06, b), (0.03, shimmer)), 0.6)


def coin_collect():
    first = envelope(lowpass(tone(0.07, note("B5"), "square"), 5000.0), 0.002, 0.01)
    second = decay(lowpass(tone(0.28, note("E6"), "square"), 5000.0), 9.0)
    return normalise(mix(gain(first, 0.7), (0.07, second)), 0.5)


def out_of_moves_enter():
    whoosh = envelope(lowpass(noise(0.35, 31), 500.0, 2500.0), 0.12, 0.2)
    first = decay(tone(0.22, note("E5"), "triangle"), 5.0, attack=0.01)
    second = decay(tone(0.5, note("C5"), "triangle"), 6.0, attack=0.01)
    return normalise(mix(gain(whoosh, 0.35), (0.08, first), (0.26, second)), 0.6)


def out_of_moves_exit():
    whoosh = envelope(lowpass(highpass(noise(0.3, 41), 300.0), 1200.0, 6000.0), 0.05, 0.2)
    blip = decay(tone(0.15, note("G5"), glide=note("C6")), 14.0)
    return normalise(mix(gain(whoosh, 0.6), (0.04, gain(blip, 0.5))), 0.5)


def firework_shoot():
    whistle = envelope(tone(0.65, 700.0, glide=2300.0), 0.03, 0.15)
    hiss = envelope(highpass(noise(0.65, 51), 2500.0), 0.02, 0.3)
    thump = decay(lowpass(noise(0.1, 52), 300.0), 40.0)
    return normalise(mix(gain(whistle, 0.35), gain(hiss, 0.25), thump), 0.55)


def firework_explode(variant):
    seed = 60 + variant
    cutoff = (900.0, 1300.0, 700.0)[variant - 1]
    length = (0.9, 1.0, 0.85)[variant - 1]
    boom = decay(lowpass(noise(length, seed), cutoff, 150.0), 4.5, attack=0.003)
    thump = decay(tone(0.25, 90.0 + 15.0 * variant, glide=45.0), 12.0)
    sparks = crackle(length, seed + 100, 900.0, 3.0 + variant)
    return normalise(mix(boom, gain(thump, 0.8), gain(highpass(sparks, 2000.0), 0.4)), 0.75)


def clock():
    # One second, played looping: a tick on the beat and a lower tock half a second later.
    def knock(freq, seed):
        body = decay(tone(0.05, freq), 120.0, attack=0.0005)
        snap = decay(highpass(noise(0.02, seed), 2500.0), 400.0, attack=0.0002)
        return mix(body, gain(snap, 0.6))
    loop = mix(silence(1.0), (0.0, knock(2600.0, 71)), (0.5, gain(knock(1800.0, 72), 0.8)))
    return normalise(loop[:RATE], 0.5)


def soft_fail():
    first = decay(tone(0.3, note("G4"), "triangle", glide=note("F4")), 4.0, attack=0.01)
    second = tone(0.45, note("D4"), "triangle", glide=note("C4"))
    wobble = [v * (1.0 + 0.15 * math.sin(TAU * 6.0 * i / RATE)) for i, v in enumerate(second)]
    second = decay(wobble, 4.5, attack=0.01)
    return normalise(lowpass(mix(first, (0.18, second)), 2500.0), 0.55)


def small_chest_open():
    creak = envelope(lowpass(tone(0.25, 180.0, "saw", glide=260.0), 900.0), 0.02, 0.08)
    latch = decay(lowpass(noise(0.06, 81), 1500.0), 60.0)
    chimes = [(0.22 + 0.09 * i, bell(0.6, note(n), rate=5.0)) for i, n in enumerate(("C6", "E6", "G6", "C7"))]
    return normalise(mix(gain(creak, 0.3), (0.2, latch), *chimes), 0.65)


def pack_reward_open():
    # The level-clear fanfare: a brassy rising arpeggio into a held major chord.
    def brass(seconds, freq):
        body = mix(tone(seconds, freq, "saw"), gain(tone(seconds, freq * 1.003, "saw"), 0.6))
        return envelope(lowpass(body, 1800.0, 1200.0), 0.02, min(0.12, seconds * 0.4))
    steps = [(0.0, "C5", 0.14), (0.13, "E5", 0.14), (0.26, "G5", 0.14)]
    layers = [(t, gain(brass(d, note(n)), 0.8)) for t, n, d in steps]
    for n in ("C5", "E5", "G5", "C6"):
        layers.append((0.40, decay(brass(0.95, note(n)), 1.6)))
    sparkle = [(0.42 + 0.07 * i, gain(bell(0.45, note(n), rate=7.0), 0.5)) for i, n in enumerate(("C7", "G6", "E7"))]
    return normalise(mix(*layers, *sparkle), 0.7)


def mystery_box_grab():
    notes = ("C6", "D6", "E6", "G6", "A6", "C7", "E7")
    arp = [(0.05 * i, gain(bell(0.35, note(n), rate=9.0), 1.0 - 0.06 * i)) for i, n in enumerate(notes)]
    swirl = envelope(lowpass(highpass(noise(0.6, 91), 1500.0), 3000.0, 9000.0), 0.15, 0.3)
    body = mix(*arp, gain(swirl, 0.15))
    trem = [v * (0.8 + 0.2 * math.sin(TAU * 12.0 * i / RATE)) for i, v in enumerate(body)]
    return normalise(trem, 0.6)


def merge_fail():
    buzz = mix(tone(0.26, 110.0, "square"), tone(0.26, 117.0, "square"))
    buzz = lowpass(buzz, 1400.0)
    return normalise(envelope(buzz, 0.005, 0.06), 0.45)


def match_sucess():
    pop = decay(tone(0.12, 420.0, glide=950.0), 25.0, attack=0.001)
    ding = bell(0.3, note("G6"), rate=11.0)
    return normalise(mix(pop, (0.05, gain(ding, 0.5))), 0.6)


def chest_key_grab():
    def jingle(seed, base):
        rng = random.Random(seed)
        parts = [gain(decay(tone(0.18, base * r), 28.0 + 10 * k, attack=0.0005), rng.uniform(0.4, 1.0))
                 for k, r in enumerate((1.0, 1.47, 2.09, 2.76))]
        return mix(*parts)
    return normalise(mix(jingle(101, 2100.0), (0.09, jingle(102, 2500.0)), (0.2, gain(jingle(103, 2300.0), 0.7))), 0.55)


def lightning_bolt_fire(variant):
    top = (2400.0, 2000.0, 2800.0)[variant - 1]
    zap = decay(tone(0.4, top, "saw", glide=180.0), 7.0, attack=0.001)
    hiss = decay(highpass(noise(0.45, 110 + variant), 1800.0), 9.0)
    sparks = highpass(crackle(0.45, 120 + variant, 1500.0, 6.0), 2500.0)
    return normalise(mix(gain(lowpass(zap, 5000.0), 0.6), gain(hiss, 0.35), gain(sparks, 0.3)), 0.6)


def lightning_bolt_destroy(variant):
    seed = 130 + variant
    poof = decay(lowpass(noise(0.55, seed), (1400.0, 1000.0, 1800.0)[variant - 1], 200.0), 7.0, attack=0.004)
    thud = decay(tone(0.2, (80.0, 70.0, 95.0)[variant - 1], glide=40.0), 14.0)
    crumble = lowpass(crackle(0.5, seed + 50, 700.0, 5.0), 2500.0)
    return normalise(mix(poof, gain(thud, 0.7), gain(crumble, 0.35)), 0.65)


SOUNDS = {
    "Click": click,
    "StarCollect": star_collect,
    "coin_collect": coin_collect,
    "out_of_moves_enter": out_of_moves_enter,
    "out_of_moves_exit": out_of_moves_exit,
    "firework_shoot": firework_shoot,
    "firework_explode1": lambda: firework_explode(1),
    "firework_explode2": lambda: firework_explode(2),
    "firework_explode3": lambda: firework_explode(3),
    "clock": clock,
    "Soft Fail": soft_fail,
    "SmallChestOpen": small_chest_open,
    "PackRewardOpen": pack_reward_open,
    "MysteryBoxGrab": mystery_box_grab,
    "Merge Fail": merge_fail,
    "MatchSucess": match_sucess,
    "ChestKeyGrab": chest_key_grab,
    "LightningBoltFire1": lambda: lightning_bolt_fire(1),
    "LightningBoltFire2": lambda: lightning_bolt_fire(2),
    "LightningBoltFire3": lambda: lightning_bolt_fire(3),
    "LightningBoltDestroy1": lambda: lightning_bolt_destroy(1),
    "LightningBoltDestroy2": lambda: lightning_bolt_destroy(2),
    "LightningBoltDestroy3": lambda: lightning_bolt_destroy(3),
}


def write_wav(path, samples):
    frames = bytearray()
    for v in samples:
        frames += struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "Sound"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name, make in SOUNDS.items():
        samples = make()
        # Short fades at both ends so no clip starts or stops with a click. The looping
        # clock already begins and ends in silence.
        if name != "clock":
            samples = envelope(samples, 0.001, 0.004)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        total += os.path.getsize(path)
        print(f"{name + '.wav':28s} {len(samples) / RATE:5.2f} s")
    print(f"{len(SOUNDS)} sounds, {total / 1024:.0f} KiB")


if __name__ == "__main__":
    main()
