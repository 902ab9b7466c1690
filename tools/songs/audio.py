"""MIDI files written byte by byte, rendered with FluidSynth and encoded to OGG Vorbis."""

import array
import os
import struct
import subprocess
import tempfile
import wave

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
TICKS = 480  # per quarter note


def _vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Midi:
    """One track, every channel in it; times in seconds at a fixed tempo."""

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons at one tick

    def tick(self, seconds):
        return round(seconds * self.bpm / 60.0 * TICKS)

    def program(self, channel, program, seconds=0.0):
        self.events.append((self.tick(seconds), 0, bytes([0xC0 | channel, program])))

    def control(self, channel, number, value, seconds=0.0):
        self.events.append((self.tick(seconds), 0, bytes([0xB0 | channel, number, value])))

    def bend(self, channel, cents, seconds=0.0):
        """Pitch bend by cents, for the General MIDI bend range of two semitones."""
        value = max(0, min(16383, 8192 + round(cents / 200.0 * 8192)))
        self.events.append((self.tick(seconds), 0, bytes([0xE0 | channel, value & 0x7F, value >> 7])))

    def note(self, channel, key, start, length, velocity):
        on, off = self.tick(start), max(self.tick(start + length), self.tick(start) + 1)
        self.events.append((on, 2, bytes([0x90 | channel, key, velocity])))
        self.events.append((off, 1, bytes([0x80 | channel, key, 0])))

    def write(self, path, end_seconds):
        tempo = round(60_000_000 / self.bpm)
        body = bytearray(b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big"))
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += _vlq(tick - last) + data
            last = tick
        end = max(self.tick(end_seconds), last)
        body += _vlq(end - last) + b"\xff\x2f\x00"
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
            f.write(b"MTrk" + struct.pack(">I", len(body)) + body)


def read_wav_mono(path):
    with wave.open(path, "rb") as w:
        channels, width, frames = w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(frames)
    if width == 2:
        data = array.array("h", raw)
        scale = 32768.0
    elif width == 4:
        data = array.array("f", raw)
        scale = 1.0
    else:
        raise RuntimeError(f"{path}: {width}-byte samples")
    if channels == 1:
        return [x / scale for x in data]
    return [sum(data[i:i + channels]) / (channels * scale) for i in range(0, len(data), channels)]


def write_wav_mono(path, samples):
    pcm = array.array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode_ogg(samples, out_path, quality=3):
    """Writes the samples as mono OGG Vorbis, into a temporary file renamed into place."""
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "x.wav")
        write_wav_mono(wav, samples)
        partial = out_path + ".part"
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-o", partial, wav], check=True)
        os.replace(partial, out_path)


def render_midi(midi, end_seconds, frames, peak=0.8, fade=0.4):
    """The MIDI rendered to exactly `frames` mono samples, peak-normalised, the tail faded."""
    with tempfile.TemporaryDirectory() as tmp:
        mid, wav = os.path.join(tmp, "x.mid"), os.path.join(tmp, "x.wav")
        midi.write(mid, end_seconds)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-C", "0", "-F", wav,
                        "-r", str(RATE), SOUND_FONT, mid], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        samples = read_wav_mono(wav)
    samples = samples[:frames] + [0.0] * max(0, frames - len(samples))
    top = max((abs(s) for s in samples), default=0.0)
    if top > 0:
        gain = peak / top
        samples = [s * gain for s in samples]
    fade_frames = min(frames, int(fade * RATE))
    for i in range(fade_frames):
        samples[frames - fade_frames + i] *= 1.0 - (i + 1) / fade_frames
    return samples
