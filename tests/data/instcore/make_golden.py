#!/usr/bin/env python3
"""Writes the expected port traffic of the oscilloscope's control word
sequence, worked out by hand from the protocol, in the recording port's
run-length text form."""

def rle(accesses):
    out = []
    for a in accesses:
        if out and out[-1][0] == a:
            out[-1][1] += 1
        else:
            out.append([a, 1])
    lines = []
    for (kind, reg, value), n in out:
        line = f"{kind} {reg} {value:02X}"
        if n > 1:
            line += f" x{n}"
        lines.append(line)
    return "\n".join(lines) + "\n"

def control_word(word0, word1):
    acc = [("W", "data", 0xFF), ("R", "control", 0x00)]
    acc += [("W", "control", 0x02)] * 2
    for word in (word1, word0):
        for b in range(15, -1, -1):
            bit = (word >> b) & 1
            acc += [("W", "data", 0xFE | bit)] * 2
            acc += [("W", "data", 0xFC | bit)] * 2
    acc += [("W", "data", 0xF7)] * 2 + [("W", "data", 0xFF)] * 2
    acc += [("R", "control", 0x02), ("W", "control", 0x00)]
    return acc

# Creation values: 5V on both channels (code 11), DC coupling, power on;
# 0.5ms/div (hardware code 0x79), trigger CH1, rising, off; DAC phase 1.
word0 = 11 | 0 << 5 | 1 << 6 | 0 << 7 | 11 << 8 | 0 << 13 | 1 << 14
word1 = 0x79 | 1 << 8 | 1 << 11 | 0 << 12 | 0 << 13 | 0 << 14 | 1 << 15
with open("set220_default.txt", "w", newline="\n") as f:
    f.write(rle(control_word(word0, word1)))
