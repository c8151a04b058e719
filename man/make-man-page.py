#!/usr/bin/env python3
"""Writes a manual page from a program's --help and a page template.

   make-man-page.py PROGRAM LANG TEMPLATE OUTPUT

PROGRAM runs with LANG (C.UTF-8 or zh_CN.UTF-8) and a wide COLUMNS so that
every option stands on one line; its options become the page's OPTIONS, its
other paragraphs follow them. TEMPLATE is roff with @VERSION@, @SYNOPSIS@ and
@OPTIONS@ where those go.
"""
import os
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def main():
    program, lang, template, output = sys.argv[1:5]
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env.update(LANG=lang, COLUMNS="1000")
    helptext = subprocess.run([program, "--help"], env=env, check=True, capture_output=True, text=True).stdout
    version = subprocess.run([program, "--version"], env=env, check=True, capture_output=True, text=True).stdout
    lines = helptext.rstrip("\n").split("\n")
    # The usage line: what follows its label ("Usage: " or the translation's).
    synopsis = re.split(r": |：", lines[0], maxsplit=1)[-1]
    name, _, args = synopsis.partition(" ")
    synopsis_roff = ".B %s\n%s" % (roff(name), roff(args))
    out = []
    pending = None  # an option whose text is on the next line
    for line in lines[2:]:
        option = re.match(r"^  (-\S.*?|    --\S.*?)(?:  +(\S.*))?$", line)
        if pending is not None:
            out += [".TP", ".B " + roff(pending), roff(line.strip())]
            pending = None
        elif option:
            names = option.group(1).strip()
            if option.group(2) is None:
                pending = names
            else:
                out += [".TP", ".B " + roff(names), roff(option.group(2))]
        elif not line.strip():
            continue
        elif line.rstrip().endswith((":", "：")):
            out += [".SS " + roff(line.strip())]
        else:
            out += [".PP", roff(line.strip())]
    page = open(template, encoding="utf-8").read()
    page = page.replace("@VERSION@", roff(version.split()[-1]))
    page = page.replace("@SYNOPSIS@", synopsis_roff).replace("@OPTIONS@", "\n".join(out))
    # Chinese text has no spaces: a zero-width break point after each wide
    # character (none before closing or after opening punctuation), and lines
    # filled without stretching the spaces between Latin words.
    if any(ord(c) >= 0x2E80 for c in page):
        closing, opening = "，。、；：）」』》！？”’", "（「『《“‘"
        marked = []
        for i, c in enumerate(page):
            marked.append(c)
            after = page[i + 1] if i + 1 < len(page) else "\n"
            if ord(c) >= 0x2E80 and c not in opening and after not in closing and after != "\n":
                marked.append("\\:")
        page = "".join(marked)
        head, _, body = page.partition("\n.SH ")
        page = head + "\n.ad l\n.SH " + body
    with open(output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
