#!/usr/bin/env python3
"""Prints every cell of an .xls file as read by xlrd, one line each:
sheet index, row, column, number format, shrink-to-fit, value (UTF-8, with
backslash, tab, CR and LF escaped). A first line gives the sheet names."""
import io
import sys

import xlrd


def esc(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n"))


def main(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log)
    # Any complaint of the reader about the file's structure is a failure.
    if "WARNING" in log.getvalue() or "ERROR" in log.getvalue():
        sys.stderr.write(log.getvalue())
        sys.exit(2)
    out = ["sheets\t" + "\t".join(esc(s.name) for s in book.sheets())]
    for si, sheet in enumerate(book.sheets()):
        out.append("size\t%d\t%d\t%d" % (si, sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                kind = "text" if cell.ctype == xlrd.XL_CELL_TEXT else "other"
                out.append("\t".join([str(si), str(r), str(c), kind, esc(fmt), str(xf.alignment.shrink_to_fit),
                                      esc(str(cell.value))]))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1])
