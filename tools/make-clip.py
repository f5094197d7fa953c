#!/usr/bin/env python3
"""Speaks one announcement clip with espeak-ng and makes it fit for QSoundEffect.

  make-clip.py ESPEAK_NG TEXT OUTPUT.wav

espeak-ng (voice cmn-latn-pinyin, Mandarin with Latin read as pinyin) writes 16-bit PCM mono
at 22 050 Hz. The silence it leaves before and after the word is cut (a 10 ms margin stays),
so that the clip fits the short pause after it, and every clip is scaled to the same peak
(-3 dBFS) so that digits do not jump in loudness. The result is 16-bit PCM: QSoundEffect
rejects 32-bit files.
"""
import array
import io
import subprocess
import sys
import wave

VOICE = "cmn-latn-pinyin"
SPEED = "185"          # words a minute: a little brisker than the default 175, so that the
                       # longest word (整) fits the 400 ms pause after it with room to spare
THRESHOLD = 0.01      # of full scale: below this a sample counts as silence
MARGIN_S = 0.010
PEAK = 10 ** (-3 / 20)


def main():
    espeak, text, output = sys.argv[1:4]
    spoken = subprocess.run([espeak, "-v", VOICE, "-s", SPEED, "--stdout", text], check=True,
                            stdout=subprocess.PIPE).stdout
    with wave.open(io.BytesIO(spoken)) as source:
        if source.getsampwidth() != 2 or source.getnchannels() != 1:
            sys.exit("espeak-ng did not write 16-bit mono")
        rate = source.getframerate()
        samples = array.array("h", source.readframes(source.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    limit = THRESHOLD * 32767
    loud = [i for i, s in enumerate(samples) if abs(s) > limit]
    if not loud:
        sys.exit(f"espeak-ng said nothing for {text!r}")
    margin = int(MARGIN_S * rate)
    clip = samples[max(0, loud[0] - margin):min(len(samples), loud[-1] + margin + 1)]
    gain = PEAK * 32767 / max(abs(s) for s in clip)
    clip = array.array("h", (max(-32767, min(32767, round(s * gain))) for s in clip))
    if sys.byteorder != "little":
        clip.byteswap()
    with wave.open(output, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(clip.tobytes())


if __name__ == "__main__":
    main()
