#!/usr/bin/env python3
"""Reads a data package with Python's csv module and the strict gbk codec and
prints what it parsed, GBK encoded: one "ROW <cells>" line per record, then
one "C <cell>" line per cell with backslash, CR and LF escaped. Exits non-zero
with a message when the file is not clean GBK CSV: a byte-order mark, a byte
outside GBK, or quoting the strict reader rejects."""
import csv
import io
import sys


def esc(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def main(path):
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf") or raw.startswith(b"\xff\xfe"):
        sys.exit("byte-order mark")
    text = raw.decode("gbk", errors="strict")
    reader = csv.reader(io.StringIO(text, newline=""), strict=True)
    out = []
    for row in reader:
        out.append("ROW %d" % len(row))
        out.extend("C " + esc(cell) for cell in row)
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("gbk"))


if __name__ == "__main__":
    main(sys.argv[1])
