#!/usr/bin/env python3
"""Draws the splash clip "loading.avi": a row of eight stage lamps whose
light chases from left to right, as an RLE8-compressed AVI (316 x 55, 16
frames at 80 ms). Run: python3 assets/make_loading_avi.py [output]."""

import math
import struct
import sys

WIDTH, HEIGHT, FRAMES, FRAME_MS = 316, 55, 16, 80

# Palette: 0 the splash background, 1 navy frame, 2 steel body, 3 lamp
# glass at rest, 4..19 amber light from dim to full.
PALETTE = [(204, 224, 235), (10, 34, 58), (46, 86, 118), (120, 150, 178)]
for i in range(16):
    t = i / 15.0
    PALETTE.append((int(204 + (255 - 204) * t), int(224 + (184 - 224) * t), int(235 + (64 - 235) * t)))


def frame(n):
    px = bytearray(WIDTH * HEIGHT)
    lamps = 8
    spacing = WIDTH / lamps
    lit = (n / FRAMES) * (lamps + 2) - 1  # position of the chase
    for k in range(lamps):
        cx = int(spacing * k + spacing / 2)
        glow = max(0.0, 1.0 - abs(k - lit) / 1.6)
        # The beam below the lamp, fading downwards.
        if glow > 0:
            for y in range(20, HEIGHT - 2):
                half = 3 + (y - 20) * 0.45
                level = glow * (1.0 - (y - 20) / (HEIGHT - 20))
                index = 4 + min(15, int(level * 15))
                for x in range(int(cx - half), int(cx + half) + 1):
                    if 0 <= x < WIDTH:
                        px[y * WIDTH + x] = max(px[y * WIDTH + x], index) if px[y * WIDTH + x] >= 4 else index
        # The lamp: a navy-rimmed steel head with a glass that lights up.
        for y in range(4, 22):
            for x in range(cx - 9, cx + 10):
                edge = y in (4, 21) or x in (cx - 9, cx + 9)
                px[y * WIDTH + x] = 1 if edge else 2
        for y in range(16, 21):
            for x in range(cx - 6, cx + 7):
                px[y * WIDTH + x] = 4 + int(glow * 15) if glow > 0 else 3
        # The hanging bar above the lamps.
        for x in range(WIDTH):
            px[1 * WIDTH + x] = 1
        for y in range(1, 4):
            px[y * WIDTH + cx] = 1
    return bytes(px)


def rle8(px):
    out = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = px[y * WIDTH:(y + 1) * WIDTH]
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes((run, row[x]))
            x += run
        out += bytes((0, 1 if y == 0 else 0))
    return bytes(out)


def chunk(tag, body):
    data = tag + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def lst(kind, body):
    return chunk(b"LIST", kind + body)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "loading.avi"
    stride = (WIDTH + 3) // 4 * 4
    frames = [rle8(frame(n)) for n in range(FRAMES)]
    avih = struct.pack("<10I4I", FRAME_MS * 1000, 0, 0, 0x10, FRAMES, 0, 1, stride * HEIGHT, WIDTH, HEIGHT,
                       0, 0, 0, 0)
    strh = b"vids" + b"mrle" + struct.pack("<IIIIIIIIII4H", 0, 0, 0, FRAME_MS, 1000, 0, FRAMES, stride * HEIGHT,
                                           0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    strf = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, stride * HEIGHT, 0, 0, len(PALETTE), 0)
    strf += b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    movi = b""
    idx = b""
    offset = 4
    for f in frames:
        c = chunk(b"00dc", f)
        idx += b"00dc" + struct.pack("<III", 0x10, offset, len(f))
        movi += c
        offset += len(c)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    body = b"AVI " + hdrl + lst(b"movi", movi) + chunk(b"idx1", idx)
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


if __name__ == "__main__":
    main()
