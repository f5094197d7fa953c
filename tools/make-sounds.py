#!/usr/bin/env python3
"""Synthesises Bramblet's two sounds as 16-bit PCM mono WAV files (QSoundEffect rejects 32-bit).

  click.wav     the roll-up menu's short click: a damped two-tone tick, 70 ms
  reminder.wav  the gentle default reminder: a soft three-note chime (E major, rising), about 3 s

The output is fully determined by this script (no randomness, no outside samples), so re-running it
reproduces the committed files byte for byte.

Usage: tools/make-sounds.py [OUTPUT_DIR]   (default: resources/sounds)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def write_wav(path, samples):
    """Writes float samples in [-1, 1] as 16-bit little-endian PCM, mono."""
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def normalise(samples, peak):
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples]


def click():
    # A wooden "tick": two damped partials and a very short noise transient from a fixed LCG.
    n = int(RATE * 0.070)
    seed = 12345
    out = []
    for i in range(n):
        t = i / RATE
        seed = (1103515245 * seed + 12345) & 0x7FFFFFFF
        noise = (seed / 0x3FFFFFFF - 1.0) * math.exp(-t / 0.0015)
        tone = 0.8 * math.sin(2 * math.pi * 1900 * t) + 0.5 * math.sin(2 * math.pi * 950 * t)
        attack = min(1.0, t / 0.0008)
        out.append(attack * (tone * math.exp(-t / 0.009) + 0.35 * noise))
    fade = int(RATE * 0.010)  # ends exactly at silence
    for k in range(fade):
        out[n - fade + k] *= 1 - (k + 1) / fade
    return normalise(out, 0.45)


def chime_note(freq, length):
    # A soft bell: fundamental with a little second and third partial, slow exponential decay.
    n = int(RATE * length)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.006)
        body = (math.sin(2 * math.pi * freq * t) * math.exp(-t / 0.9)
                + 0.25 * math.sin(2 * math.pi * 2 * freq * t) * math.exp(-t / 0.35)
                + 0.08 * math.sin(2 * math.pi * 3 * freq * t) * math.exp(-t / 0.18))
        out.append(attack * body)
    return out


def reminder():
    total = int(RATE * 3.0)
    mix = [0.0] * total
    notes = [(659.26, 0.00), (830.61, 0.40), (987.77, 0.80), (1318.51, 1.20)]  # E5 G#5 B5 E6
    for freq, start in notes:
        note = chime_note(freq, 3.0 - start)
        offset = int(RATE * start)
        gain = 0.7 if freq > 1000 else 1.0
        for i, s in enumerate(note):
            if offset + i < total:
                mix[offset + i] += gain * s
    fade = int(RATE * 0.6)
    for k in range(fade):
        mix[total - fade + k] *= 1 - (k + 1) / fade
    return normalise(mix, 0.5)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "sounds")
    os.makedirs(outdir, exist_ok=True)
    write_wav(os.path.join(outdir, "click.wav"), click())
    write_wav(os.path.join(outdir, "reminder.wav"), reminder())


if __name__ == "__main__":
    main()
