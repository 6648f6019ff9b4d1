#!/usr/bin/env python3
"""Writes an SPC file for the tests, from the format: the header, an ID666 tag in its text
form, and the 64 KiB of sound memory after it, which Pelmora's stand-ins never read.
Usage: spcfile.py PATH [--title T] [--game G] [--artist A] [--length SECONDS] [--fade MS]"""
import argparse

parser = argparse.ArgumentParser()
parser.add_argument("path")
for field in ("title", "game", "artist", "length", "fade"):
    parser.add_argument("--" + field, default="")
options = parser.parse_args()

data = bytearray(0x10200)
data[0:33] = b"SNES-SPC700 Sound File Data v0.30"
data[0x21:0x24] = bytes([26, 26, 26])


def put(offset, text, size):
    encoded = text.encode("utf-8")[:size]
    data[offset:offset + len(encoded)] = encoded


put(0x2E, options.title, 32)
put(0x4E, options.game, 32)
put(0xA9, options.length, 3)
put(0xAC, options.fade, 5)
put(0xB1, options.artist, 32)
with open(options.path, "wb") as out:
    out.write(data)
