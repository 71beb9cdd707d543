#!/usr/bin/env python3
"""Writes the game's small sound clips: tones and noise, 8 kHz mono 16-bit WAV.

Run from anywhere; the clips land next to this script. Deterministic output.
"""
import math
import os
import random
import struct
import wave

RATE = 8000
HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, samples):
    path = os.path.join(HERE, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767))))
                               for s in samples))


def tone(freq, seconds, level=0.5, shape="sine"):
    out = []
    n = int(seconds * RATE)
    for i in range(n):
        phase = (i * freq / RATE) % 1.0
        if shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        else:
            v = math.sin(2 * math.pi * phase)
        out.append(v * level)
    return out


def envelope(samples, attack=0.005, release=0.02):
    n = len(samples)
    a, r = int(attack * RATE), int(release * RATE)
    for i in range(n):
        g = 1.0
        if a and i < a:
            g = i / a
        if r and i >= n - r:
            g = min(g, (n - i) / r)
        samples[i] *= g
    return samples


def noise(seconds, level, smooth, seed):
    rng = random.Random(seed)
    out, v = [], 0.0
    for _ in range(int(seconds * RATE)):
        v += (rng.uniform(-1, 1) - v) * smooth
        out.append(v * level)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def notes(freqs, each, level=0.4, shape="sine"):
    out = []
    for f in freqs:
        out += envelope(tone(f, each, level, shape)) if f else [0.0] * int(each * RATE)
    return out


write("Bgm_Main", notes([262, 330, 392, 523, 392, 330, 294, 330], 0.0625, 0.3))
write("Bgm_Fight", notes([220, 220, 262, 220, 330, 220, 294, 247], 0.0625, 0.3, "square"))
write("Jet", noise(0.5, 0.5, 0.08, 1))
write("Jet_plus", mix(noise(0.5, 0.5, 0.3, 2), tone(110, 0.5, 0.15)))
write("Other/Click", envelope(tone(1200, 0.03, 0.5), 0.001, 0.01))
write("Other/Count", envelope(tone(880, 0.1, 0.5)) + [0.0] * int(0.15 * RATE))
write("Other/GetProp", notes([660, 880, 1100], 0.06, 0.4))
write("Other/LockError", envelope(tone(150, 0.25, 0.4, "square")))
write("Other/MailTip", notes([988, 1319], 0.12, 0.4))
write("Other/NewProp", notes([523, 659, 784], 0.08, 0.4))
write("Fight/Gun", envelope(noise(0.06, 0.8, 0.6, 3), 0.001, 0.03))
write("Fight/Rocket", envelope(mix(noise(0.3, 0.6, 0.2, 4), tone(90, 0.3, 0.2)), 0.01, 0.1))
write("Fight/HotCheat", envelope(noise(0.2, 0.6, 0.9, 5), 0.005, 0.1))
write("Fight/LockAlarm", notes([1760, 0, 1760, 0], 0.05, 0.4, "square"))
