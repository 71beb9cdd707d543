#!/usr/bin/env python3
"""Writes the game's sound clips: 22.05 kHz mono 16-bit WAV, made from tones,
noise and simple filters. Loops (music, engines, the lock alarm) end where
they begin, so they repeat without a click. Every clip peaks well below full
scale; the mixer's limiter takes care of many playing at once.

Run from anywhere; the clips land next to this script. Deterministic output.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
TAU = 2 * math.pi


def write(name, samples, peak=0.5):
    """Scales the clip so its loudest sample is `peak` of full scale."""
    top = max(1e-9, max(abs(s) for s in samples))
    k = peak / top
    path = os.path.join(HERE, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * k * 32767))) for s in samples))


def frames(seconds):
    return int(round(seconds * RATE))


# ---- building blocks

def osc(freq, n, shape="sine", phase=0.0):
    out = []
    for i in range(n):
        p = (phase + i * freq / RATE) % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "tri":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "saw":
            v = 2 * p - 1
        else:  # a square with softened edges
            v = math.tanh(6 * math.sin(TAU * p))
        out.append(v)
    return out


def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(n)]


def lowpass(samples, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a number or a list per sample."""
    out, y = [], 0.0
    for i, x in enumerate(samples):
        c = cutoff[i] if isinstance(cutoff, list) else cutoff
        a = 1 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def env_ad(n, attack, decay_rate):
    """Linear attack over `attack` s, then exponential decay (per second)."""
    a = max(1, frames(attack))
    return [i / a if i < a else math.exp(-decay_rate * (i - a) / RATE) for i in range(n)]


def fade_ends(samples, fade_in=0.003, fade_out=0.01):
    n = len(samples)
    fi, fo = max(1, frames(fade_in)), max(1, frames(fade_out))
    return [s * min(1.0, i / fi, (n - 1 - i) / fo) for i, s in enumerate(samples)]


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def add_into(buffer, samples, at, gain=1.0, wrap=True):
    """Adds `samples` into `buffer` from index `at`; past the end they wrap to
    the start (so a loop's last notes ring into its first bar)."""
    n = len(buffer)
    for i, s in enumerate(samples):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buffer[j] += s * gain


def seamless(make, seconds, overlap=0.25):
    """A loop of `seconds` from a generator of longer material: the extra tail
    is cross-faded into the start."""
    n, f = frames(seconds), frames(overlap)
    raw = make(n + f)
    out = raw[:n]
    for i in range(f):
        t = i / f
        out[i] = raw[i] * t + raw[n + i] * (1 - t)
    return out


def note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


# ---- sounds of the fight

def jet(n, bright):
    rumble = lowpass(lowpass(noise(n, 11 if not bright else 12), 300 if not bright else 900), 600)
    hiss = highpass(lowpass(noise(n, 13), 5000), 1500)
    hum = [0.5 * a + 0.3 * b for a, b in zip(osc(62, n), osc(124, n, "tri"))]
    whine = osc(1860 if not bright else 2480, n)
    wobble = [1 + 0.15 * math.sin(TAU * 2 * i / RATE) for i in range(n)]
    out = []
    for i in range(n):
        v = 3.0 * rumble[i] + (0.35 if not bright else 0.9) * hiss[i] + 0.25 * hum[i] * wobble[i]
        v += (0.04 if not bright else 0.07) * whine[i]
        out.append(v)
    return out


def gun_shot():
    n = frames(0.09)
    crack = times(highpass(noise(n, 21), 900), env_ad(n, 0.001, 90))
    thump = times(osc(110, n), env_ad(n, 0.001, 45))
    body = times(lowpass(noise(n, 22), 1800), env_ad(n, 0.002, 40))
    return fade_ends([0.8 * c + 0.7 * t + 0.9 * b for c, t, b in zip(crack, thump, body)])


def rocket_launch():
    n = frames(0.9)
    cut = [300 + 3500 * math.exp(-3 * i / n) for i in range(n)]
    roar = lowpass(noise(n, 31), cut)
    swell = env_ad(n, 0.04, 3.0)
    ignite = times(osc(70, n), env_ad(n, 0.002, 18))
    return fade_ends([3 * r * s + 0.6 * g for r, s, g in zip(roar, swell, ignite)], 0.002, 0.08)


def flare_pop():
    n = frames(0.6)
    pop = times(lowpass(noise(n, 41), 2500), env_ad(n, 0.001, 30))
    fizz = times(highpass(noise(n, 42), 3000), env_ad(n, 0.02, 5))
    return fade_ends([1.2 * p + 0.5 * f for p, f in zip(pop, fizz)], 0.001, 0.05)


def explosion():
    n = frames(1.6)
    cut = [180 + 2200 * math.exp(-5 * i / n) for i in range(n)]
    blast = lowpass(noise(n, 51), cut)
    boom = [math.sin(TAU * (55 * i / RATE - 10 * (1 - math.exp(-i / RATE * 8)) / 8 / TAU))
            for i in range(n)]
    crackle = times(highpass(noise(n, 52), 2000), env_ad(n, 0.001, 12))
    e = env_ad(n, 0.003, 2.6)
    return fade_ends([(4 * b + 0.8 * m) * x + 0.25 * c for b, m, x, c in zip(blast, boom, e, crackle)],
                     0.001, 0.2)


def lock_alarm():
    # Two high beeps and a rest in half a second, loop-ready.
    n = frames(0.5)
    out = [0.0] * n
    for k, f in enumerate((1320, 990)):
        length = frames(0.12)
        beep = times(osc(f, length, "square"), env_ad(length, 0.004, 8))
        add_into(out, fade_ends(beep, 0.004, 0.01), frames(0.25 * k))
    return out


# ---- interface sounds

def click():
    n = frames(0.05)
    tick = times(osc(2200, n), env_ad(n, 0.0005, 120))
    knock = times(lowpass(noise(n, 61), 3000), env_ad(n, 0.0005, 200))
    return fade_ends([t + 0.5 * k for t, k in zip(tick, knock)], 0.0005, 0.005)


def chime(freqs, each, decay=9.0, shape="sine"):
    out = [0.0] * frames(each * len(freqs) + 0.3)
    for k, f in enumerate(freqs):
        n = frames(each + 0.3)
        tone = [a + 0.3 * b for a, b in zip(osc(f, n, shape), osc(2 * f, n))]
        add_into(out, times(tone, env_ad(n, 0.003, decay)), frames(each * k), wrap=False)
    return fade_ends(out)


def count_tick():
    # The fight-start countdown: a short wooden beep with a little space after it.
    n = frames(0.12)
    beep = times([a + 0.4 * b for a, b in zip(osc(880, n, "tri"), osc(1760, n))], env_ad(n, 0.002, 25))
    return fade_ends(beep) + [0.0] * frames(0.1)


def lock_error():
    n = frames(0.3)
    buzz = lowpass(osc(140, n, "saw"), 1200)
    return fade_ends(times(buzz, env_ad(n, 0.005, 6)), 0.005, 0.05)


# ---- music loops (8 s each, 120 beats a minute)

BEAT = 0.5


def pluck(freq, seconds, decay, shape="tri"):
    n = frames(seconds)
    return times(osc(freq, n, shape), env_ad(n, 0.004, decay))


def pad(freqs, seconds):
    n = frames(seconds)
    out = [0.0] * n
    for f in freqs:
        for detune in (0.997, 1.003):
            for i, v in enumerate(osc(f * detune, n)):
                out[i] += v
    a = frames(0.4)
    return [v * min(1.0, i / a, (n - i) / a) for i, v in enumerate(out)]


def lobby_music():
    n = frames(16 * BEAT)
    out = [0.0] * n
    chords = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [59, 62, 67])]
    for bar, (root, tones) in enumerate(chords):
        start = frames(bar * 4 * BEAT)
        add_into(out, pad([note(t) for t in tones], 4 * BEAT + 0.3), start, 0.07)
        for beat in range(4):
            add_into(out, pluck(note(root), 0.6, 5, "sine"), start + frames(beat * BEAT), 0.35)
        for k in range(8):
            t = tones[[0, 1, 2, 1, 0, 2, 1, 2][k]] + 12
            add_into(out, pluck(note(t), 0.5, 7), start + frames(k * BEAT / 2), 0.16)
    return out


def kick():
    n = frames(0.2)
    out, phase = [], 0.0
    for i in range(n):
        f = 45 + 100 * math.exp(-i / RATE * 30)
        phase += f / RATE
        out.append(math.sin(TAU * phase) * math.exp(-i / RATE * 14))
    return out


def snare(seed):
    n = frames(0.16)
    body = times(highpass(noise(n, seed), 700), env_ad(n, 0.001, 22))
    tone = times(osc(190, n), env_ad(n, 0.001, 30))
    return [b + 0.4 * t for b, t in zip(body, tone)]


def hat(seed):
    n = frames(0.04)
    return times(highpass(noise(n, seed), 6000), env_ad(n, 0.0005, 90))


def fight_music():
    n = frames(16 * BEAT)
    out = [0.0] * n
    chords = [(45, [69, 72, 76]), (41, [69, 72, 77]), (43, [67, 71, 74]), (40, [68, 71, 76])]
    six = BEAT / 4
    for bar, (root, tones) in enumerate(chords):
        start = frames(bar * 4 * BEAT)
        for k in range(16):
            at = start + frames(k * six)
            bass = lowpass(pluck(note(root if k % 4 else root - 12), six * 1.2, 14, "saw"), 900)
            add_into(out, bass, at, 0.5)
            if k % 4 == 0:
                add_into(out, kick(), at, 0.9)
            if k % 8 == 4:
                add_into(out, snare(100 + bar * 16 + k), at, 0.45)
            if k % 2 == 1:
                add_into(out, hat(200 + bar * 16 + k), at, 0.25)
            t = tones[[0, 1, 2, 1][k % 4]]
            add_into(out, pluck(note(t), six * 1.5, 16, "square"), at, 0.09)
    return out


if __name__ == "__main__":
    write("Bgm_Main", lobby_music(), 0.45)
    write("Bgm_Fight", fight_music(), 0.45)
    write("Jet", seamless(lambda n: jet(n, False), 2.0), 0.35)
    write("Jet_plus", seamless(lambda n: jet(n, True), 2.0), 0.45)
    write("Fight/Gun", gun_shot(), 0.5)
    write("Fight/Rocket", rocket_launch(), 0.5)
    write("Fight/HotCheat", flare_pop(), 0.5)
    write("Fight/Explode", explosion(), 0.6)
    write("Fight/LockAlarm", lock_alarm(), 0.45)
    write("Other/Click", click(), 0.45)
    write("Other/Count", count_tick(), 0.5)
    write("Other/GetProp", chime([660, 880, 1100], 0.07), 0.45)
    write("Other/LockError", lock_error(), 0.45)
    write("Other/MailTip", chime([988, 1319], 0.12), 0.45)
    write("Other/NewProp", chime([523, 659, 784], 0.09), 0.45)
