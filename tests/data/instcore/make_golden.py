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

# "Oscivue.ini" written at close from the creation values into a new file,
# with the note windows at 200x120 and 210x130 and "Waveform Parameters" at
# 40, 50, 300x250. Sections appear in the order of their first key; a key
# written later joins the end of its section.
sections = {}
def put(section, key, value):
    sections.setdefault(section, []).append((key, value))

for k, v in (("Top", 4), ("Left", 5), ("Width", 736), ("Height", 577)):
    put("ScopeMainForm_220", k, v)
put("EditForm_220", "Width", 200); put("EditForm_220", "Height", 120)
put("EditForm_220rec", "Width", 210); put("EditForm_220rec", "Height", 130)
for k, v in (("Top", 40), ("Left", 50), ("Width", 300), ("Height", 250)):
    put("Wave_Parameters", k, v)
cal = [("trg_ch1_min", 100), ("trg_ch1_mid", 128), ("trg_ch1_max", 156),
       ("trg_ch2_min", 100), ("trg_ch2_mid", 128), ("trg_ch2_max", 156),
       ("trg_ext_mid", 85), ("offs_1", 128), ("offs_2", 128)]
cal += [(k, 0) for k in ("v5_offs1", "v5_offs2", "v15mv_offs1", "v15mv_offs2", "v5mv_offs1",
                         "v5mv_offs2", "f5us_offs1", "f10us_offs1", "f20us_offs1", "f5us_offs2",
                         "f10us_offs2", "f20us_offs2")]
for ch in (1, 2):
    cal += [(f"Ch{ch}_pos0", 128), (f"Ch{ch}_pos1", 32), (f"Ch{ch}_pos2", 224)]
for ch in (1, 2):
    cal += [(f"Ch{ch}_ad0", 128), (f"Ch{ch}_ad1", 62), (f"Ch{ch}_ad2", 192)]
assert len(cal) == 33
for k, v in cal:
    put("Calibration_220", k, v)
for k, v in (("BrightGrid_rec", 0), ("BrightGrid_dso", 0), ("Dot_Join", 1), ("HWdialog", 1),
             ("RMS_on", 0), ("dBm_on", 0), ("Rate_on", 0), ("Hide_Scope", 0)):
    put("Menu_220", k, v)
put("Status", "Running", 0)
put("Menu_220", "NoNote", 0); put("Menu_220", "LPT_Speed_Slow", 0)
put("ScopeMainForm_220", "Status", 1)
put("Hardware", "LPT_Port", 1); put("Hardware", "LPT4", 888); put("Hardware", "DemoMode", 1)
for k, v in (("DefaultColors", 1), ("Background", 0), ("Ch1", 65535), ("Ch2", 65280),
             ("Math1", 16777215), ("Math2", 16711935), ("Dark_Grid", 8388608),
             ("Bright_Grid", 16711680), ("Time_Marker", 16776960)):
    put("Colors_220", k, v)
with open("oscivue_default.ini", "wb") as f:
    for section, keys in sections.items():
        f.write(f"[{section}]\r\n".encode())
        for k, v in keys:
            f.write(f"{k}={v}\r\n".encode())
