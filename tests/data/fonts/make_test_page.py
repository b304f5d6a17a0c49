#!/usr/bin/env python3
"""Writes test_0.png, the page of test.fnt: each glyph rectangle of the .fnt as an opaque white
block on a transparent page, so that drawn text shows where every glyph lands.
Run from anywhere: python3 tests/data/fonts/make_test_page.py"""
import pathlib
import re
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent
fnt = (here / "test.fnt").read_text()
width = int(re.search(r"scaleW=(\d+)", fnt).group(1))
height = int(re.search(r"scaleH=(\d+)", fnt).group(1))
pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
for m in re.finditer(r"^char .*?x=(\d+) y=(\d+) width=(\d+) height=(\d+)", fnt, re.M):
    x, y, w, h = map(int, m.groups())
    for row in range(y, y + h):
        for col in range(x, x + w):
            pixels[row][col] = (255, 255, 255, 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
(here / "test_0.png").write_bytes(png)
