#!/usr/bin/env python3
"""Writes copies of C++ sources whose narrow literals hold GBK bytes.

For compilers without an execution character set option (clang): every
non-ASCII character inside an ordinary string or character literal becomes
octal escapes of its GB18030 bytes, the bytes GCC writes with
-fexec-charset=GB18030. Raw strings holding such characters become ordinary
literals. u8, u, U and L literals, comments and everything else are copied
unchanged, so line numbers stay where they were.

Usage: gbk_literal_copies.py MAPFILE
MAPFILE holds one "source<TAB>copy" pair a line. A copy is rewritten only when
its text changes, so an unchanged source does not recompile.
"""
import os
import sys

IDENT = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
PREFIXES = {"", "u8", "u", "U", "L"}


def octal_bytes(ch):
    return "".join("\\%03o" % b for b in ch.encode("gb18030"))


def convert_body(body):
    """The body of an ordinary narrow literal with non-ASCII characters escaped."""
    return "".join(octal_bytes(c) if ord(c) > 0x7F else c for c in body)


def raw_to_ordinary(content):
    """An ordinary literal body for the content of a raw string, split into
    adjacent literals at line ends so the line count stays the same."""
    out = []
    for c in content:
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "?":
            out.append("\\?")
        elif c == "\n":
            out.append('\\n"\n"')
        elif c == "\t":
            out.append("\\t")
        elif c == "\r":
            out.append("\\r")
        elif ord(c) > 0x7F:
            out.append(octal_bytes(c))
        else:
            out.append(c)
    return "".join(out)


def convert(text):
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A preprocessing number, digit separators included ("1'000").
            j = i + 1
            while j < n:
                d = text[j]
                if d in "eEpP" and j + 1 < n and text[j + 1] in "+-":
                    j += 2
                elif d in IDENT or d == ".":
                    j += 1
                elif d == "'" and j + 1 < n and text[j + 1] in IDENT:
                    j += 2
                else:
                    break
            out.append(text[i:j])
            i = j
        elif c in IDENT:
            j = i
            while j < n and text[j] in IDENT:
                j += 1
            word = text[i:j]
            if j < n and text[j] in "\"'":
                raw = word.endswith("R") and text[j] == '"'
                prefix = word[:-1] if raw else word
                if prefix in PREFIXES:
                    i = literal(text, j, prefix, raw, out, word)
                    continue
            out.append(word)
            i = j
        elif c in "\"'":
            i = literal(text, i, "", False, out, "")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literal(text, i, prefix, raw, out, written_prefix):
    """Copies (and for narrow literals converts) the literal starting at the
    quote text[i]; returns the index after it."""
    n = len(text)
    quote = text[i]
    if raw:
        open_paren = text.index("(", i)
        delim = text[i + 1 : open_paren]
        close = text.index(")" + delim + '"', open_paren)
        content = text[open_paren + 1 : close]
        end = close + len(delim) + 2
        if prefix == "" and any(ord(ch) > 0x7F for ch in content):
            out.append('"' + raw_to_ordinary(content) + '"')
        else:
            out.append(written_prefix + text[i:end])
        return end
    j = i + 1
    while j < n and text[j] != quote:
        if text[j] == "\\":
            j += 1
        elif text[j] == "\n":
            break  # not a literal after all (an apostrophe in a directive)
        j += 1
    body = text[i + 1 : j]
    end = min(j + 1, n)
    if prefix == "":
        out.append(written_prefix + quote + convert_body(body) + text[j:end])
    else:
        out.append(written_prefix + quote + body + text[j:end])
    return end


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        pairs = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    for source, copy in pairs:
        with open(source, encoding="utf-8", newline="") as f:
            text = convert(f.read())
        # The copy names its source, so compiler messages point at the real file.
        text = '#line 1 "%s"\n' % source.replace("\\", "\\\\") + text
        try:
            with open(copy, encoding="utf-8", newline="") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        with open(copy, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
