#!/usr/bin/env python3
"""Reads a data package with Python's csv module and prints what it parsed,
GBK encoded: one "ROW <cells>" line per record, then one "C <cell>" line per
cell with backslash, CR and LF escaped. A character GBK lacks is printed as
the decimal reference the core carries it as ("&#8482;"): whether the file
holds the character itself is for the caller to see in its bytes.

By default the file must be GBK, comma-separated, without a byte-order mark
(the 4.X and 5.X layouts). With the second argument "current" it must be
UTF-16LE behind the byte-order mark FF FE and TAB-separated (the current
Taobao Assistant layout). Exits non-zero with a message when the file is not
clean in its form: a wrong or missing byte-order mark, a byte outside the
encoding, or quoting the strict reader rejects.

GBK here is Windows code page 936, which Taobao Assistant reads: Python's
"gbk" codec lacks its one single-byte addition, 0x80 for the euro sign, and
the handler below gives it back both ways."""
import codecs
import csv
import io
import sys


def _euro(error):
    if isinstance(error, UnicodeDecodeError) and error.object[error.start:error.start + 1] == b"\x80":
        return "\u20ac", error.start + 1
    if isinstance(error, UnicodeEncodeError) and error.object[error.start] == "\u20ac":
        return b"\x80", error.start + 1
    raise error


def _named(error):
    if isinstance(error, UnicodeEncodeError):
        c = error.object[error.start]
        if c == "\u20ac":
            return b"\x80", error.start + 1
        return ("&#%d;" % ord(c)).encode("ascii"), error.start + 1
    raise error


codecs.register_error("cp936", _euro)
codecs.register_error("cp936-named", _named)


def esc(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def main(path, form):
    raw = open(path, "rb").read()
    if form == "current":
        if not raw.startswith(b"\xff\xfe"):
            sys.exit("no UTF-16LE byte-order mark")
        text = raw[2:].decode("utf-16-le", errors="strict")
        reader = csv.reader(io.StringIO(text, newline=""), delimiter="\t", strict=True)
    else:
        if raw.startswith(b"\xef\xbb\xbf") or raw.startswith(b"\xff\xfe"):
            sys.exit("byte-order mark")
        text = raw.decode("gbk", errors="cp936")
        reader = csv.reader(io.StringIO(text, newline=""), strict=True)
    out = []
    for row in reader:
        out.append("ROW %d" % len(row))
        out.extend("C " + esc(cell) for cell in row)
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("gbk", errors="cp936-named"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "gbk")
