#!/usr/bin/env python3
"""Writes a skin file (layout in skin_abi.h) from its text form.

usage: make_skin_file.py SKIN_ABI_H SOURCE.txt OUTPUT

The palette roles and their order are read from the JhcSkinColour enumeration of
skin_abi.h, so the file and the library cannot disagree about them.
"""
import re
import struct
import sys

METRICS = ["caption_height", "border_width", "button_width", "button_height", "menu_height"]


def roles(abi_header):
    text = open(abi_header, encoding="utf-8").read()
    body = re.search(r"enum JhcSkinColour \{(.*?)\};", text, re.S).group(1)
    names = re.findall(r"JHC_SKIN_([A-Z_]+)", body)
    if names[-1] != "COLOUR_COUNT":
        sys.exit("skin_abi.h: JhcSkinColour must end with JHC_SKIN_COLOUR_COUNT")
    return [n.lower() for n in names[:-1]]


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def main():
    abi_header, source, output = sys.argv[1:4]
    palette_roles = roles(abi_header)
    values = {}
    for number, line in enumerate(open(source, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        key, sep, value = (part.strip() for part in line.partition("="))
        if not sep:
            sys.exit(f"{source}:{number}: expected key = value")
        if key in values:
            sys.exit(f"{source}:{number}: {key} given twice")
        values[key] = value
    unknown = set(values) - set(METRICS) - set(palette_roles)
    missing = [k for k in METRICS + palette_roles if k not in values]
    if unknown or missing:
        sys.exit(f"{source}: unknown keys {sorted(unknown)}, missing keys {missing}")

    data = b"JHSK" + struct.pack("<HH", 1, len(palette_roles))
    data += struct.pack("<6H", *[int(values[k]) for k in METRICS], 0)
    for role in palette_roles:
        m = re.fullmatch(r"#([0-9A-Fa-f]{6})", values[role])
        if not m:
            sys.exit(f"{source}: {role} must be #RRGGBB")
        data += struct.pack("<I", int(m.group(1), 16))
    data += struct.pack("<I", fnv1a(data))
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
