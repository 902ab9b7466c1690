#!/usr/bin/env python3
"""Writes the scrambled golden files of this folder from the plain texts below.

An implementation of the game's scrambling apart from the game's own code, so that the
tests pin the bytes players already have on disk: repeating-key XOR over UTF-16 code units,
written as UTF-8 with a byte-order mark; a unit left without its surrogate partner is written
as its own three-byte sequence. The user-data key is first shifted by +3 per code unit
(wrapping by 65535). Run it only to add a fixture: the committed bytes are the reference.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
USERDATA_KEY = "Tovrik-Userdata-4f1c9a"
USERDATA_SHIFT = 3
SCORES_KEY = "Tovrik-Scores-b37e52"


def units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def improve(key, shift):
    out = []
    for u in units(key):
        a = u + shift
        if a >= 65536:
            a -= 65535
        elif a < 0:
            a += 65535
        out.append(a)
    return out


def scramble(text, key_units):
    xored = [u ^ key_units[i % len(key_units)] for i, u in enumerate(units(text))]
    raw = b"".join(u.to_bytes(2, "little") for u in xored)
    # Decoding as UTF-16 joins proper pairs and keeps lone surrogates; surrogatepass then
    # writes each lone one as three bytes.
    return b"\xef\xbb\xbf" + raw.decode("utf-16-le", "surrogatepass").encode("utf-8", "surrogatepass")


USERDATA = """{
  "AppVersion": 35607,
  "Account": {
    "LoginId": "ada.lovelace@example.org",
    "SessionId": "sess-7f3a9c2e-Zürich-\U0001F3B5",
    "IsEmailVerified": true,
    "UserName": "Ada Løvelace"
  }
}"""

SCORES_RECORDER = """{
  "Bell Tower": {
    "Version": 35607,
    "Score": 1234.5,
    "MaxScore": 1500.0,
    "NotesHit": 27,
    "MaxNotesHit": 30
  },
  "Frère Jacques": {
    "Version": 35607,
    "Score": 0.1,
    "MaxScore": 2000.0,
    "NotesHit": 1,
    "MaxNotesHit": 44
  }
}"""

SCORES_BUTTONS = """{
  "Bell Tower": {
    "Version": 35607,
    "Score": 600.0,
    "MaxScore": 1500.0,
    "NotesHit": 12,
    "MaxNotesHit": 30
  }
}"""

FILES = {
    "userdata": (USERDATA, improve(USERDATA_KEY, USERDATA_SHIFT)),
    "Users/Ada/Scores/scores_main": (SCORES_RECORDER, units(SCORES_KEY)),
    "Users/Ada/Scores (No Recorder)/scores_main": (SCORES_BUTTONS, units(SCORES_KEY)),
}

if __name__ == "__main__":
    for name, (text, key) in FILES.items():
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(scramble(text, key))
        print("wrote", name)
