#!/usr/bin/env python3
"""Builds the 8 x 8 code page 437 font table from a PSF console font with a Unicode table.

Each code page 437 character is looked up through its Unicode code point in the console
font. The font has no solid triangles (its U+25B2, U+25BC, U+25B6 and U+25C0 are arrows),
so the four triangles of codes 16, 17, 30 and 31 are drawn here, all of one shape; so are
the five characters the font lacks (158, 169, 236, 239, 240). Its double-line box characters
are single lines, so the box characters with a double line are drawn here too, on the
font's own single-line geometry (vertical stroke in columns 3 and 4, horizontal in row 4).

usage: make_font8x8.py FONT.psf.gz OUTPUT.inc
"""
import gzip
import struct
import sys

# Codes 1 to 31 and 127 are pictures on the screen, not control characters.
PICTURE_CODES = {
    1: 0x263A, 2: 0x263B, 3: 0x2665, 4: 0x2666, 5: 0x2663, 6: 0x2660, 7: 0x2022, 8: 0x25D8,
    9: 0x25CB, 10: 0x25D9, 11: 0x2642, 12: 0x2640, 13: 0x266A, 14: 0x266B, 15: 0x263C,
    18: 0x2195, 19: 0x203C, 20: 0x00B6, 21: 0x00A7, 22: 0x25AC, 23: 0x21A8, 24: 0x2191,
    25: 0x2193, 26: 0x2192, 27: 0x2190, 28: 0x221F, 29: 0x2194, 127: 0x2302,
}

# Solid triangles: 30 up and 31 down are 7 pixels wide and 4 high; 16 right and 17 left
# are the same triangle turned on its side.
TRIANGLES = {
    30: [0x00, 0x00, 0x10, 0x38, 0x7C, 0xFE, 0x00, 0x00],
    31: [0x00, 0x00, 0xFE, 0x7C, 0x38, 0x10, 0x00, 0x00],
    16: [0x20, 0x30, 0x38, 0x3C, 0x38, 0x30, 0x20, 0x00],
    17: [0x04, 0x0C, 0x1C, 0x3C, 0x1C, 0x0C, 0x04, 0x00],
}

# Characters of code page 437 that the console font has no glyph for.
DRAWN = {
    158: [0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7],  # peseta sign
    169: [0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00],  # reversed not sign
    236: [0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00],  # infinity
    239: [0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00],  # intersection
    240: [0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00],  # identical to
}

# Box characters with a double line: the style (0 none, 1 single, 2 double) of the arm going
# up, down, left and right.
DOUBLE_BOXES = {
    181: (1, 1, 2, 0), 182: (2, 2, 1, 0), 183: (0, 2, 1, 0), 184: (0, 1, 2, 0),
    185: (2, 2, 2, 0), 186: (2, 2, 0, 0), 187: (0, 2, 2, 0), 188: (2, 0, 2, 0),
    189: (2, 0, 1, 0), 190: (1, 0, 2, 0), 198: (1, 1, 0, 2), 199: (2, 2, 0, 1),
    200: (2, 0, 0, 2), 201: (0, 2, 0, 2), 202: (2, 0, 2, 2), 203: (0, 2, 2, 2),
    204: (2, 2, 0, 2), 205: (0, 0, 2, 2), 206: (2, 2, 2, 2), 207: (1, 0, 2, 2),
    208: (2, 0, 1, 1), 209: (0, 1, 2, 2), 210: (0, 2, 1, 1), 211: (2, 0, 0, 1),
    212: (1, 0, 0, 2), 213: (0, 1, 0, 2), 214: (0, 2, 0, 1), 215: (2, 2, 1, 1),
    216: (1, 1, 2, 2),
}

# Columns of a vertical stroke and rows of a horizontal one: single, then the two lines of
# a double (left or top first).
SINGLE_COLUMNS, DOUBLE_COLUMNS = (3, 4), ((2, 3), (5, 6))
SINGLE_ROW, DOUBLE_ROWS = 4, (3, 5)


def draw_box(up, down, left, right):
    """A double line's inner stroke stops at the near line of a double arm across it, so
    that double lines meet as corners; everything else runs through or to the far line."""
    pixels = set()
    vertical = max(up, down)
    horizontal = max(left, right)
    first_row = {0: None, 1: SINGLE_ROW, 2: DOUBLE_ROWS[0]}[horizontal]
    last_row = {0: None, 1: SINGLE_ROW, 2: DOUBLE_ROWS[1]}[horizontal]
    first_column = {0: None, 1: SINGLE_COLUMNS[0], 2: DOUBLE_COLUMNS[0][0]}[vertical]
    last_column = {0: None, 1: SINGLE_COLUMNS[1], 2: DOUBLE_COLUMNS[1][1]}[vertical]

    def strokes(style, single, double):
        return [single] if style == 1 else list(double) if style == 2 else []

    # Vertical arms: each stroke as (columns, side arm style that may cut it short).
    for columns, side in zip(strokes(vertical, SINGLE_COLUMNS, DOUBLE_COLUMNS),
                             (left, right) if vertical == 2 else (0,)):
        if up:
            end = (DOUBLE_ROWS[0] if vertical == 2 and side == 2 else
                   7 if down else last_row)
            pixels |= {(c, r) for c in columns for r in range(0, end + 1)}
        if down:
            start = (DOUBLE_ROWS[1] if vertical == 2 and side == 2 else
                     0 if up else first_row)
            pixels |= {(c, r) for c in columns for r in range(start, 8)}
    for row, side in zip(strokes(horizontal, SINGLE_ROW, DOUBLE_ROWS),
                         (up, down) if horizontal == 2 else (0,)):
        if left:
            end = (DOUBLE_COLUMNS[0][1] if horizontal == 2 and side == 2 else
                   7 if right else last_column)
            pixels |= {(c, row) for c in range(0, end + 1)}
        if right:
            start = (DOUBLE_COLUMNS[1][0] if horizontal == 2 and side == 2 else
                     0 if left else first_column)
            pixels |= {(c, row) for c in range(start, 8)}
    return [sum(0x80 >> c for c in range(8) if (c, r) in pixels) for r in range(8)]


def read_psf(path):
    data = gzip.open(path).read()
    if data[0:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyph_size, offset, has_table = height, 4, bool(mode & 2)
        width = 8
    elif data[0:4] == b"\x72\xb5\x4a\x86":
        _, offset, flags, count, glyph_size, height, width = struct.unpack("<7I", data[4:32])
        has_table = bool(flags & 1)
    else:
        sys.exit(f"{path}: not a PSF font")
    if width != 8 or height != 8 or not has_table:
        sys.exit(f"{path}: need an 8 x 8 font with a Unicode table")
    glyphs = [data[offset + i * glyph_size:offset + (i + 1) * glyph_size] for i in range(count)]
    table = data[offset + count * glyph_size:]
    by_code_point = {}
    if data[0:2] == b"\x36\x04":
        values = struct.unpack(f"<{len(table) // 2}H", table[:len(table) // 2 * 2])
        glyph, in_sequence = 0, False
        for value in values:
            if value == 0xFFFF:
                glyph, in_sequence = glyph + 1, False
            elif value == 0xFFFE:
                in_sequence = True
            elif not in_sequence and glyph < count:
                by_code_point.setdefault(value, glyph)
    else:
        for glyph, entry in enumerate(table.split(b"\xff")[:count]):
            text = entry.split(b"\xfe")[0].decode("utf-8")
            for char in text:
                by_code_point.setdefault(ord(char), glyph)
    return glyphs, by_code_point


def code_point(code):
    if code in PICTURE_CODES:
        return PICTURE_CODES[code]
    return ord(bytes([code]).decode("cp437"))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    glyphs, by_code_point = read_psf(sys.argv[1])
    rows = []
    for code in range(256):
        if code in TRIANGLES:
            rows.append(TRIANGLES[code])
        elif code in DRAWN:
            rows.append(DRAWN[code])
        elif code in DOUBLE_BOXES:
            rows.append(draw_box(*DOUBLE_BOXES[code]))
        elif code in (0, 32, 255):
            rows.append([0] * 8)
        else:
            point = code_point(code)
            if point not in by_code_point:
                sys.exit(f"{sys.argv[1]}: no glyph for code {code} (U+{point:04X})")
            rows.append(list(glyphs[by_code_point[point]]))
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write("// Generated at build time from the console font Uni2-VGA8; do not edit.\n")
        for code, row in enumerate(rows):
            out.write(", ".join(f"0x{b:02X}" for b in row) + f",  // {code}\n")


if __name__ == "__main__":
    main()
