#!/usr/bin/env python3
"""Draws the built-in skin: every bitmap and the definition text Builtin.skn, into builtin/.

The look is flat and light with one accent colour. Everything is drawn from the parameters
below, so a change of colour or size is a change here followed by a re-run:

    python3 skins/make_builtin.py

Each control has its own picture with the control's image at (0, 0), so rectangles inside the
control's image read the same whether taken relative to the image or to the bitmap; the images
of the other states lie beside or below it.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "builtin")

# Parameters of the look --------------------------------------------------------------------
ACCENT = (0x2F, 0x6F, 0xDE)
ACCENT_HOVER = (0x4A, 0x82, 0xE6)
ACCENT_DOWN = (0x25, 0x58, 0xB5)
ACCENT_LIGHT = (0xE4, 0xED, 0xFC)
ACCENT_SOFT = (0xD0, 0xE0, 0xFA)
FACE = (0xF5, 0xF6, 0xF8)       # window and panel face
FRAME = (0xEE, 0xF0, 0xF3)      # window frame and title bar
WHITE = (0xFF, 0xFF, 0xFF)
BORDER = (0xC4, 0xC9, 0xD0)
BORDER_LIGHT = (0xDD, 0xE1, 0xE6)
BORDER_DARK = (0xA8, 0xAF, 0xB8)
HOVER = (0xE1, 0xE4, 0xE8)
PRESSED = (0xCD, 0xD1, 0xD6)
TEXT = (0x1F, 0x23, 0x28)
TEXT_DIM = (0x8C, 0x93, 0x9D)
DISABLED_FACE = (0xF1, 0xF2, 0xF4)
DISABLED_BORDER = (0xDA, 0xDD, 0xE1)
CLOSE_HOVER = (0xE5, 0x48, 0x4D)
CLOSE_DOWN = (0xC4, 0x37, 0x3C)
TRACK = (0xE6, 0xE9, 0xED)
THUMB = (0xC1, 0xC7, 0xCF)
THUMB_HOVER = (0xA9, 0xB0, 0xB9)
THUMB_DOWN = (0x8F, 0x97, 0xA1)
HINT_FACE = (0x2B, 0x30, 0x36)
INACTIVE_ACCENT = (0xB4, 0xBA, 0xC2)
FONT = "Arial"
FONT_HEIGHT = 14

FRAME_W, FRAME_H = 260, 140       # main picture
TITLE_H = 25                      # client area starts this far below the window's top
BORDER_W = 8                      # and this far right of its left edge
ACCENT_STRIP = 3
CORNER_RADIUS = 6
CAPBTN_W, CAPBTN_H = 34, TITLE_H - ACCENT_STRIP - 1
SCROLL_T = 19                     # thickness of the scroll bars the windows use


def color(c):
    """Skin colour value: red in the low byte."""
    return c[0] | (c[1] << 8) | (c[2] << 16)


def mix(a, b, t):
    return tuple(int(round(a[i] * (1 - t) + b[i] * t)) for i in range(3))


class Canvas:
    def __init__(self, w, h, fill=WHITE):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def fill(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c

    def hline(self, x0, x1, y, c):
        self.fill(x0, y, x1, y + 1, c)

    def vline(self, x, y0, y1, c):
        self.fill(x, y0, x + 1, y1, c)

    def box(self, x0, y0, x1, y1, face, border, radius=2, outside=None):
        """Rounded box with a 1-pixel border; corners outside the curve keep or take `outside`."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                inside, edge = self._shape(x - x0, y - y0, x1 - x0, y1 - y0, radius)
                if inside:
                    self.set(x, y, border if edge else face)
                elif outside is not None:
                    self.set(x, y, outside)

    @staticmethod
    def _shape(x, y, w, h, r):
        def inside(px, py):
            if px < 0 or py < 0 or px >= w or py >= h:
                return False
            cx = r - 0.5 if px < r else (w - r - 0.5 if px >= w - r else None)
            cy = r - 0.5 if py < r else (h - r - 0.5 if py >= h - r else None)
            if cx is None or cy is None or r == 0:
                return True
            return (px - cx) ** 2 + (py - cy) ** 2 <= (r - 0.25) ** 2
        if not inside(x, y):
            return False, False
        edge = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return True, edge

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def paste(self, src, x, y):
        for yy in range(src.h):
            for xx in range(src.w):
                self.set(x + xx, y + yy, src.px[yy][xx])

    def transposed(self):
        t = Canvas(self.h, self.w)
        for y in range(self.h):
            for x in range(self.w):
                t.px[x][y] = self.px[y][x]
        return t

    def save(self, name, bits=24):
        """Writes a bottom-up BMP: 24 bits, or 1 bit (black and white) for masks."""
        if bits == 1:
            row = ((self.w + 31) // 32) * 4
            palette = struct.pack("<II", 0x000000, 0xFFFFFF)
        else:
            row = ((self.w * 3 + 3) // 4) * 4
            palette = b""
        off = 14 + 40 + len(palette)
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray(row)
            for x in range(self.w):
                r, g, b = self.px[y][x]
                if bits == 1:
                    if (r, g, b) != (0, 0, 0):
                        line[x >> 3] |= 0x80 >> (x & 7)
                else:
                    line[3 * x:3 * x + 3] = bytes((b, g, r))
            data += line
        header = b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, bits, 0, len(data), 0, 0, 0, 0)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(header + info + palette + data)


# Glyphs ------------------------------------------------------------------------------------

def glyph_close(c, cx, cy, col):
    for d in (0, 1):
        c.line(cx - 4 + d, cy - 4, cx + 4, cy + 4 - d, col)
        c.line(cx - 4 + d, cy + 4, cx + 4, cy - 4 + d, col)


def glyph_square(c, x0, y0, size, col):
    c.hline(x0, x0 + size, y0, col)
    c.hline(x0, x0 + size, y0 + size - 1, col)
    c.vline(x0, y0, y0 + size, col)
    c.vline(x0 + size - 1, y0, y0 + size, col)


def glyph_restore(c, cx, cy, col, bg):
    glyph_square(c, cx - 2, cy - 4, 7, col)
    c.fill(cx - 4, cy - 2, cx + 3, cy + 5, bg)
    glyph_square(c, cx - 4, cy - 2, 7, col)


def glyph_min(c, cx, cy, col):
    c.hline(cx - 4, cx + 5, cy, col)


def chevron(c, cx, cy, col, up=True, size=4):
    for i in range(size):
        y = cy - size // 2 + i if up else cy + size // 2 - i
        c.set(cx - i, y, col)
        c.set(cx + i, y, col)
        c.set(cx - i, y + (1 if up else -1), col)
        c.set(cx + i, y + (1 if up else -1), col)


def glyph_tray(c, cx, cy, col):
    c.hline(cx - 4, cx + 5, cy + 4, col)
    c.vline(cx, cy - 4, cy + 2, col)
    chevron(c, cx, cy + 1, col, up=False, size=3)


def triangle(c, cx, cy, col, direction):
    """Small filled triangle pointing left, right, up or down."""
    for i in range(4):
        for j in range(-i, i + 1):
            if direction == "left":
                c.set(cx - 1 + i, cy + j, col)
            elif direction == "right":
                c.set(cx + 1 - i, cy + j, col)
            elif direction == "up":
                c.set(cx + j, cy - 1 + i, col)
            else:
                c.set(cx + j, cy + 1 - i, col)


def tick(c, x0, y0, col):
    for d in (0, 1):
        c.line(x0, y0 + 3 + d, x0 + 2, y0 + 5 + d, col)
        c.line(x0 + 2, y0 + 5 + d, x0 + 7, y0 + d, col)


# Pictures ----------------------------------------------------------------------------------

pictures = []  # active pictures in archive order


def active(name, canvas):
    canvas.save(name)
    pictures.append(name)
    return len(pictures) - 1


def frame_pictures():
    frame_picture("frame.bmp", ACCENT, BORDER_DARK)
    # A window in the background: the accent and the outline fade to greys.
    frame_picture("frame_inactive.bmp", INACTIVE_ACCENT, BORDER)


def frame_picture(name, accent, outline):
    W, H = FRAME_W, FRAME_H
    c = Canvas(W, H, WHITE)
    mask = Canvas(W, H, WHITE)
    c.box(0, 0, W, H, FRAME, outline, CORNER_RADIUS, outside=WHITE)
    mask.box(0, 0, W, H, (0, 0, 0), (0, 0, 0), CORNER_RADIUS, outside=WHITE)
    for y in range(ACCENT_STRIP):  # accent strip along the top, inside the rounded outline
        for x in range(W):
            if c.get(x, y) != WHITE:
                c.set(x, y, accent)
    c.fill(BORDER_W, TITLE_H, W - BORDER_W, H - BORDER_W, FACE)
    # a hairline around the client area
    c.hline(BORDER_W - 1, W - BORDER_W + 1, TITLE_H - 1, BORDER_LIGHT)
    c.hline(BORDER_W - 1, W - BORDER_W + 1, H - BORDER_W, BORDER_LIGHT)
    c.vline(BORDER_W - 1, TITLE_H - 1, H - BORDER_W + 1, BORDER_LIGHT)
    c.vline(W - BORDER_W, TITLE_H - 1, H - BORDER_W + 1, BORDER_LIGHT)
    c.save(name)
    mask.save("mask.bmp", bits=1)


def caption_buttons():
    glyphs = ["close", "max", "restore", "min", "rollup", "tray"]
    states = [("normal", FRAME, TEXT), ("hover", HOVER, TEXT), ("down", PRESSED, TEXT),
              ("inactive", FRAME, TEXT_DIM)]
    sys_w = 22
    c = Canvas(CAPBTN_W * len(glyphs) + sys_w, CAPBTN_H * len(states), FRAME)
    for col, g in enumerate(glyphs):
        for row, (state, bg, fg) in enumerate(states):
            if g == "close" and state == "hover":
                bg, fg = CLOSE_HOVER, WHITE
            if g == "close" and state == "down":
                bg, fg = CLOSE_DOWN, WHITE
            x0, y0 = col * CAPBTN_W, row * CAPBTN_H
            c.fill(x0, y0, x0 + CAPBTN_W, y0 + CAPBTN_H, bg)
            cx, cy = x0 + CAPBTN_W // 2, y0 + CAPBTN_H // 2
            if g == "close":
                glyph_close(c, cx, cy, fg)
            elif g == "max":
                glyph_square(c, cx - 4, cy - 4, 9, fg)
            elif g == "restore":
                glyph_restore(c, cx, cy, fg, bg)
            elif g == "min":
                glyph_min(c, cx, cy, fg)
            elif g == "rollup":
                chevron(c, cx, cy, fg, up=True)
            else:
                glyph_tray(c, cx, cy, fg)
    # system-menu button: a small accent tile with a checklist mark (the planner's task list)
    x0 = CAPBTN_W * len(glyphs)
    for row, (state, bg, _fg) in enumerate(states):
        y0 = row * CAPBTN_H
        c.fill(x0, y0, x0 + sys_w, y0 + CAPBTN_H, bg)
        tile = {"hover": ACCENT_HOVER, "down": ACCENT_DOWN, "inactive": TEXT_DIM}.get(state, ACCENT)
        top = y0 + (CAPBTN_H - 14) // 2
        c.box(x0 + 4, top, x0 + 18, top + 14, tile, tile, 3)
        for k in range(3):
            c.fill(x0 + 7, top + 3 + 3 * k, x0 + 9, top + 5 + 3 * k, WHITE)
            c.hline(x0 + 10, x0 + 15, top + 4 + 3 * k, WHITE)
    return c, glyphs, sys_w


def main():
    os.makedirs(OUT, exist_ok=True)
    frame_pictures()
    sections = []  # (name, [(key, value)])

    def section(name, **keys):
        sections.append((name, list(keys.items())))

    def rect(x0, y0, x1, y1):
        return "%d,%d,%d,%d" % (x0, y0, x1, y1)

    def point(x, y):
        return "%d,%d" % (x, y)

    W, H = FRAME_W, FRAME_H
    # caption buttons
    capbtn, glyphs, sys_w = caption_buttons()
    i_capbtn = active("capbuttons.bmp", capbtn)

    def capstate(col, row, width=CAPBTN_W):
        x0 = col * CAPBTN_W
        return rect(x0, row * CAPBTN_H, x0 + width, (row + 1) * CAPBTN_H)

    # popup menu: the frame alone in its own picture (a frame picture is laid out whole, so
    # nothing else may share it); the items' pictures: item, hovered item, divider
    menu_frame = Canvas(80, 40, WHITE)
    menu_frame.box(0, 0, 80, 40, WHITE, BORDER, 0)
    i_menu_frame = active("menuframe.bmp", menu_frame)
    menu = Canvas(80, 22 + 22 + 7, WHITE)
    menu.box(2, 22, 78, 44, ACCENT_LIGHT, ACCENT_LIGHT, 3, outside=WHITE)
    menu.hline(8, 72, 47, BORDER_LIGHT)
    i_menu = active("menu.bmp", menu)

    hint = Canvas(40, 24, HINT_FACE)
    i_hint = active("hint.bmp", hint)

    # push button: normal, hover, pressed, disabled stacked
    button = Canvas(64, 24 * 4, FACE)
    for row, (face, border) in enumerate([(WHITE, BORDER), (ACCENT_LIGHT, ACCENT),
                                          (ACCENT_SOFT, ACCENT_DOWN),
                                          (DISABLED_FACE, DISABLED_BORDER)]):
        button.box(0, row * 24, 64, row * 24 + 24, face, border, 3, outside=FACE)
    i_button = active("button.bmp", button)

    # check and radio images, 14 x 14: unchecked, checked for normal, hover, disabled
    check = Canvas(120, 20 + 28, FACE)
    looks = [(WHITE, BORDER, ACCENT), (WHITE, ACCENT, ACCENT_HOVER),
             (DISABLED_FACE, DISABLED_BORDER, BORDER)]
    for radio in (0, 1):
        for n, (face, border, on) in enumerate(looks):
            for checked in (0, 1):
                x0, y0 = (2 * n + checked) * 14, 20 + radio * 14
                r = 7 if radio else 3
                if checked and not radio:
                    check.box(x0, y0, x0 + 14, y0 + 14, on, on, r, outside=FACE)
                    tick(check, x0 + 3, y0 + 4, WHITE)
                else:
                    check.box(x0, y0, x0 + 14, y0 + 14, face, border, r, outside=FACE)
                    if checked:
                        check.box(x0 + 4, y0 + 4, x0 + 10, y0 + 10, on, on, 3, outside=face)
    i_check = active("check.bmp", check)

    def check_rect(n, checked, radio):
        x0, y0 = (2 * n + checked) * 14, 20 + radio * 14
        return rect(x0, y0, x0 + 14, y0 + 14)

    panel = Canvas(40, 40, FACE)
    i_panel = active("panel.bmp", panel)

    group = Canvas(60, 60, FACE)
    group.box(0, 0, 60, 60, WHITE, BORDER_LIGHT, 4, outside=FACE)
    group.hline(1, 59, 22, BORDER_LIGHT)
    i_group = active("groupbox.bmp", group)

    gauge = Canvas(60, 16 + 12, WHITE)
    gauge.box(0, 0, 60, 16, TRACK, TRACK, 4, outside=FACE)
    gauge.fill(0, 16, 20, 28, TRACK)
    gauge.box(0, 16, 20, 28, ACCENT, ACCENT, 3, outside=TRACK)
    i_gauge = active("gauge.bmp", gauge)

    split = Canvas(40, 46, FACE)
    split.vline(4, 0, 40, BORDER_LIGHT)
    split.hline(0, 40, 43, BORDER_LIGHT)
    i_split = active("splitter.bmp", split)

    tab = Canvas(128, 78, FACE)
    tab.box(0, 0, 60, 60, WHITE, BORDER, 0)
    for row, (face, border) in enumerate([(FRAME, BORDER_LIGHT), (WHITE, BORDER),
                                          (HOVER, BORDER_LIGHT)]):
        y0 = row * 26
        tab.box(60, y0, 120, y0 + 26, face, border, 3, outside=FACE)
        if row == 1:
            tab.fill(61, y0, 119, y0 + 2, ACCENT)
    i_tab = active("tab.bmp", tab)

    def arrow_buttons(horizontal):
        """Up-down control: the two buttons in three states (normal, hover, pressed)."""
        c = Canvas(48, 22, FACE)
        for state, (face, border, fg) in enumerate([(WHITE, BORDER, TEXT), (ACCENT_LIGHT, ACCENT, TEXT),
                                                    (ACCENT_SOFT, ACCENT_DOWN, TEXT)]):
            x0 = state * 16
            c.box(x0, 0, x0 + 16, 11, face, border, 2, outside=FACE)
            c.box(x0, 11, x0 + 16, 22, face, border, 2, outside=FACE)
            # drawn upright; the horizontal picture is this one transposed, where up turns
            # into left and down into right
            triangle(c, x0 + 8, 5, fg, "up")
            triangle(c, x0 + 8, 16, fg, "down")
        return c.transposed() if horizontal else c

    i_vupdown = active("vupdown.bmp", arrow_buttons(False))
    i_hupdown = active("hupdown.bmp", arrow_buttons(True))

    # horizontal scroll bar; the vertical one is the same picture transposed
    T = SCROLL_T
    sb = Canvas(100, 4 * T, TRACK)
    for state, bg, fg in [(0, TRACK, THUMB_DOWN), (1, HOVER, TEXT), (2, PRESSED, TEXT)]:
        y0 = state * T
        sb.fill(0, y0, T, y0 + T, bg)
        sb.fill(100 - T, y0, 100, y0 + T, bg)
        triangle(sb, T // 2 - 1, y0 + T // 2, fg, "left")
        triangle(sb, 100 - T + T // 2 + 1, y0 + T // 2, fg, "right")
    sb.fill(T, T, 100 - T, 3 * T, TRACK)
    for n, col in enumerate([THUMB, THUMB_HOVER, THUMB_DOWN]):
        sb.box(n * 30, 3 * T + 5, n * 30 + 30, 4 * T - 5, col, col, 4, outside=TRACK)
    i_hscroll = active("hscroll.bmp", sb)
    i_vscroll = active("vscroll.bmp", sb.transposed())

    edit = Canvas(63, 64, FACE)
    edit.box(0, 0, 60, 22, WHITE, BORDER, 3, outside=FACE)
    edit.box(0, 22, 60, 44, WHITE, ACCENT, 3, outside=FACE)
    i_edit = active("edit.bmp", edit)

    bedit = Canvas(63, 64, FACE)
    bedit.box(0, 0, 60, 22, WHITE, BORDER, 3, outside=FACE)
    bedit.box(0, 22, 60, 44, WHITE, ACCENT, 3, outside=FACE)
    for n, (face, fg) in enumerate([(WHITE, TEXT), (ACCENT_LIGHT, TEXT), (ACCENT_SOFT, TEXT),
                                    (DISABLED_FACE, TEXT_DIM)]):
        # The idle button is part of both frames: a focused edit shows its active frame.
        places = [(38, 1), (38, 23)] if n == 0 else [(21 * (n - 1), 44)]
        for x0, y0 in places:
            bedit.fill(x0, y0, x0 + 21, y0 + 20, face)
            for k in (-4, 0, 4):
                bedit.fill(x0 + 10 + k, y0 + 10, x0 + 12 + k, y0 + 12, fg)
    bedit.vline(38, 4, 18, BORDER_LIGHT)
    bedit.vline(38, 26, 40, BORDER_LIGHT)
    i_bedit = active("buttonedit.bmp", bedit)

    combo = Canvas(100, 42, FACE)
    combo.box(0, 0, 80, 22, WHITE, BORDER, 3, outside=FACE)
    combo.vline(60, 4, 18, BORDER_LIGHT)
    for n, face in enumerate([WHITE, ACCENT_LIGHT, ACCENT_SOFT, DISABLED_FACE]):
        x0, y0 = (61, 1) if n == 0 else (19 * (n - 1), 22)
        combo.fill(x0, y0, x0 + 18, y0 + 20, face)
        chevron(combo, x0 + 9, y0 + 10, TEXT_DIM if n == 3 else TEXT, up=False)
    combo.fill(60, 22, 100, 42, ACCENT_LIGHT)
    i_combo = active("combobox.bmp", combo)

    lb = Canvas(100, 60, WHITE)
    lb.box(0, 0, 60, 60, WHITE, BORDER, 3, outside=FACE)
    lb.fill(60, 0, 100, 20, WHITE)
    lb.fill(60, 20, 100, 40, ACCENT_LIGHT)
    lb.fill(60, 40, 100, 60, ACCENT_SOFT)
    i_listbox = active("listbox.bmp", lb)

    # Definition text -----------------------------------------------------------------------
    section("VERSION", ver="1", skinname="Project Zint Light", skinauthor="Project Zint",
            authoremail="", authorurl="", skincomments="Flat light look with one accent colour")
    pics = dict(picture="frame.bmp", inactivepicture="frame_inactive.bmp", mask="mask.bmp",
                activepicturescount=str(len(pictures)))
    pics.update({str(i): name for i, name in enumerate(pictures)})
    section("PICTURES", **pics)
    cl = (BORDER_W, TITLE_H, W - BORDER_W, H - BORDER_W)
    section("FORMINFO",
            lefttoppoint=point(30, 30), righttoppoint=point(W - 30, 30),
            leftbottompoint=point(30, H - 30), rightbottompoint=point(W - 30, H - 30),
            clientrect=rect(*cl), bgpictureindex="-1", mdibgpictureindex="-1",
            leftstretch="0", rightstretch="0", topstretch="0", bottomstretch="0",
            maskrectarea=rect(0, 0, 0, 0), buttonsrect=rect(0, 0, 0, 0),
            captionrect=rect(6, ACCENT_STRIP, W - 1, TITLE_H - 1), buttonsoffset="0",
            buttonsinleft="0", mainmenupopupup="0", borderwidth="4",
            autorenderinginactiveimage="0", inactiveeffect="iebrightness")
    section("POPUPWINDOW", windowpictureindex=str(i_menu_frame), maskpictureindex="-1",
            lefttoppoint=point(4, 4), righttoppoint=point(76, 4), leftbottompoint=point(4, 36),
            rightbottompoint=point(76, 36), itemsrect=rect(3, 3, 77, 37),
            scrollmarkercolor=str(color(TEXT_DIM)), scrollmarkeractivecolor=str(color(ACCENT)),
            topstretch="0", leftstretch="0", rightstretch="0", bottomstretch="0")
    section("HINTWINDOW", windowpictureindex=str(i_hint), maskpictureindex="-1",
            lefttoppoint=point(4, 4), righttoppoint=point(36, 4), leftbottompoint=point(4, 20),
            rightbottompoint=point(36, 20), clientrect=rect(4, 4, 36, 20), fontname=FONT,
            fontstyle="", fontheight="13", fontcolor=str(color(WHITE)),
            topstretch="0", leftstretch="0", rightstretch="0", bottomstretch="0")

    objects = [("caption", "caption"), ("closebutton", "stdbutton"),
               ("maximizebutton", "stdbutton"), ("minimizebutton", "stdbutton"),
               ("rollupbutton", "stdbutton"), ("traybutton", "stdbutton"),
               ("sysmenubutton", "stdbutton"), ("menuitem", "menuitem")]
    section("SKINOBJECTS", count=str(len(objects)),
            **{str(i): "%s:%s" % o for i, o in enumerate(objects)})
    cap = (6, ACCENT_STRIP, W - 1, TITLE_H - 1)
    section("caption", hint="", skinrectinapicture="0", skinrect=rect(*cap),
            activeskinrect=rect(*cap), activepictureindex="-1", inactiveskinrect=rect(0, 0, 0, 0),
            morphing="0", morphkind="mkdefault", fontname=FONT, fontheight="15", fontstyle="",
            fontcolor=str(color(TEXT_DIM)), activefontcolor=str(color(TEXT)),
            shadowcolor="0", activeshadowcolor="0", shadow="0", alignment="taleftjustify",
            textrect=rect(4, 0, cap[2] - cap[0] - 4, cap[3] - cap[1]))
    commands = {"closebutton": ("cmclose", 0), "maximizebutton": ("cmmaximize", 1),
                "minimizebutton": ("cmminimize", 3), "rollupbutton": ("cmrollup", 4),
                "traybutton": ("cmminimizetotray", 5), "sysmenubutton": ("cmsysmenu", 6)}
    for name, (command, col) in commands.items():
        width = sys_w if name == "sysmenubutton" else CAPBTN_W
        keys = dict(hint="", skinrectinapicture="1", skinrect=capstate(col, 0, width),
                    activeskinrect=capstate(col, 1, width), activepictureindex=str(i_capbtn),
                    inactiveskinrect=capstate(col, 3, width), morphing="1", morphkind="mkdefault",
                    downrect=capstate(col, 2, width), command=command)
        if name == "maximizebutton":
            keys.update(restorerect=capstate(2, 0), restoreactiverect=capstate(2, 1),
                        restoredownrect=capstate(2, 2), restoreinactiverect=capstate(2, 3))
        section(name, **keys)
    section("menuitem", skinrectinapicture="1", activepictureindex=str(i_menu),
            skinrect=rect(0, 0, 80, 22), activeskinrect=rect(0, 22, 80, 44),
            dividerrect=rect(0, 44, 80, 51), dividerleftoffset="8", dividerrightoffset="8",
            itemleftoffset="4", itemrightoffset="4", fontname=FONT, fontheight=str(FONT_HEIGHT),
            fontstyle="", unenabledfontcolor=str(color(TEXT_DIM)), fontcolor=str(color(TEXT)),
            activefontcolor=str(color(TEXT)), textrect=rect(28, 0, 72, 22))

    controls = []

    def control(name, kind, **keys):
        controls.append((name, kind))
        section(name, **keys)

    def custom(index, skin, lt, rt, lb, rb, client):
        return dict(pictureindex=str(index), maskpictureindex="-1", skinrect=rect(*skin),
                    lefttoppoint=point(*lt), righttoppoint=point(*rt),
                    leftbottompoint=point(*lb), rightbottompoint=point(*rb),
                    clientrect=rect(*client))

    def font(col=TEXT, height=FONT_HEIGHT, style=""):
        return dict(fontname=FONT, fontstyle=style, fontheight=str(height),
                    fontcolor=str(color(col)))

    button_keys = dict(**custom(i_button, (0, 0, 64, 24), (4, 4), (60, 4), (4, 20), (60, 20),
                                (4, 4, 60, 20)),
                       **font(), activefontcolor=str(color(TEXT)),
                       downfontcolor=str(color(TEXT)), disabledfontcolor=str(color(TEXT_DIM)),
                       activeskinrect=rect(0, 24, 64, 48), downskinrect=rect(0, 48, 64, 72),
                       disabledskinrect=rect(0, 72, 64, 96), morphing="1", morphkind="mkdefault")
    control("button", "button", **button_keys)
    control("resizebutton", "button", **button_keys)

    for name, radio in (("checkbox", 0), ("radiobox", 1)):
        control(name, "checkradio",
                **custom(i_check, (0, 0, 120, 20), (2, 2), (118, 2), (2, 18), (118, 18),
                         (2, 2, 118, 18)),
                **font(), activefontcolor=str(color(TEXT)), unenabledfontcolor=str(color(TEXT_DIM)),
                activeskinrect=rect(0, 0, 120, 20), checkimagearea=rect(2, 3, 16, 17),
                textarea=rect(22, 0, 120, 20),
                checkimagerect=check_rect(0, 1, radio), uncheckimagerect=check_rect(0, 0, radio),
                activecheckimagerect=check_rect(1, 1, radio),
                activeuncheckimagerect=check_rect(1, 0, radio),
                unenabledcheckimagerect=check_rect(2, 1, radio),
                unenableduncheckimagerect=check_rect(2, 0, radio), morphing="0",
                morphkind="mkdefault", framefontcolor=str(color(TEXT)))

    panel_keys = lambda **extra: dict(**custom(i_panel, (0, 0, 40, 40), (4, 4), (36, 4), (4, 36),
                                               (36, 36), (0, 0, 40, 40)),
                                      captionrect=rect(4, 4, 36, 36), alignment="tacenter",
                                      **font(), bgpictureindex="-1", **extra)
    control("panel", "panel", **panel_keys())
    control("statusbar", "panel", **panel_keys())
    control("groupbox", "panel",
            **custom(i_group, (0, 0, 60, 60), (8, 24), (52, 24), (8, 52), (52, 52),
                     (6, 24, 54, 54)),
            # from the top-left corner piece to the top-right one, so it widens with the box
            captionrect=rect(8, 3, 54, 21), alignment="taleftjustify",
            **font(ACCENT_DOWN, FONT_HEIGHT, "fsbold"), bgpictureindex="-1")
    control("stdlabel", "stdlabel", pictureindex="-1", maskpictureindex="-1",
            skinrect=rect(0, 0, 0, 0), **font(), activefontcolor=str(color(ACCENT)))
    control("label", "label", **custom(-1, (0, 0, 0, 0), (0, 0), (0, 0), (0, 0), (0, 0),
                                       (0, 0, 0, 0)), **font())
    control("bevel", "bevel", pictureindex="-1", maskpictureindex="-1", skinrect=rect(0, 0, 0, 0),
            lightcolor=str(color(WHITE)), darkcolor=str(color(BORDER_LIGHT)))
    control("gauge", "gauge",
            **custom(i_gauge, (0, 0, 60, 16), (4, 4), (56, 4), (4, 12), (56, 12), (4, 4, 56, 12)),
            progressarea=rect(2, 2, 58, 14), progressrect=rect(0, 16, 20, 28), vertical="0",
            beginoffset="4", endoffset="4", **font(), progresstransparent="0",
            progresstransparentcolor="0")
    control("vsplitter", "splitter",
            **custom(i_split, (0, 0, 10, 40), (0, 2), (10, 2), (0, 38), (10, 38), (0, 2, 10, 38)))
    control("hsplitter", "splitter",
            **custom(i_split, (0, 40, 40, 46), (2, 0), (38, 0), (2, 6), (38, 6), (2, 0, 38, 6)))
    control("tab", "tab", pictureindex=str(i_tab), maskpictureindex="-1", skinrect=rect(0, 0, 60, 60),
            tabrect=rect(60, 0, 120, 26), activetabrect=rect(60, 26, 120, 52),
            focustabrect=rect(60, 26, 120, 52), mouseintabrect=rect(60, 52, 120, 78),
            clientrect=rect(1, 1, 59, 59), tabsbgrect=rect(120, 0, 128, 8),
            lefttoppoint=point(4, 4), righttoppoint=point(56, 4), leftbottompoint=point(4, 56),
            rightbottompoint=point(56, 56), tableftoffset="4", tabrightoffset="4",
            **font(TEXT_DIM), activefontcolor=str(color(TEXT)), focusfontcolor=str(color(TEXT)),
            mouseinfontcolor=str(color(TEXT)), updown="hupdown", bgpictureindex="-1")

    def updown_rects(horizontal):
        def r(state, second):
            if horizontal:  # transposed picture: states go down, buttons go across
                return rect(11 * second, 16 * state, 11 * second + 11, 16 * state + 16)
            return rect(16 * state, 11 * second, 16 * state + 16, 11 * second + 11)
        # vertical: "up" is the top button; horizontal: "up" is the right-hand one
        up_i, down_i = (1, 0) if horizontal else (0, 1)
        keys = {}
        keys.update(upbuttonrect=r(0, up_i), activeupbuttonrect=r(1, up_i),
                    downupbuttonrect=r(2, up_i), downbuttonrect=r(0, down_i),
                    activedownbuttonrect=r(1, down_i), downdownbuttonrect=r(2, down_i))
        return keys

    control("vupdown", "updown", **custom(i_vupdown, (0, 0, 16, 22), (0, 0), (0, 0), (0, 0),
                                          (0, 0), (0, 0, 0, 0)), **updown_rects(False))
    control("hupdown", "updown", **custom(i_hupdown, (0, 0, 22, 16), (0, 0), (0, 0), (0, 0),
                                          (0, 0), (0, 0, 0, 0)), **updown_rects(True))
    for name in ("treeview", "listview"):
        control(name, name, pictureindex="-1", maskpictureindex="-1", skinrect=rect(0, 0, 0, 0),
                **font(), bgcolor=str(color(WHITE)))

    def scrollbar(index, vertical):
        def r(x0, y0, x1, y1):
            return rect(y0, x0, y1, x1) if vertical else rect(x0, y0, x1, y1)

        def p(x, y):
            return (y, x) if vertical else (x, y)
        T = SCROLL_T
        # The corner points keep their roles in the turned picture: left-top and right-top
        # are the ends of the first arrow button, left-bottom and right-bottom of the second.
        lt, rt, lb, rb = p(T, 0), p(100 - T, 0), p(T, T), p(100 - T, T)
        if vertical:
            rt, lb = lb, rt
        keys = custom(index, (0, 0, T, 100) if vertical else (0, 0, 100, T), lt, rt, lb, rb,
                      (0, T, T, 100 - T) if vertical else (T, 0, 100 - T, T))
        keys.update(trackarea=r(T, 0, 100 - T, T),
                    upbuttonrect=r(100 - T, 0, 100, T), activeupbuttonrect=r(100 - T, T, 100, 2 * T),
                    downupbuttonrect=r(100 - T, 2 * T, 100, 3 * T), downbuttonrect=r(0, 0, T, T),
                    activedownbuttonrect=r(0, T, T, 2 * T), downdownbuttonrect=r(0, 2 * T, T, 3 * T),
                    thumbrect=r(0, 3 * T, 30, 4 * T), activethumbrect=r(30, 3 * T, 60, 4 * T),
                    downthumbrect=r(60, 3 * T, 90, 4 * T), thumboffset1="5", thumboffset2="5",
                    glyphrect=rect(0, 0, 0, 0), activeglyphrect=rect(0, 0, 0, 0),
                    downglyphrect=rect(0, 0, 0, 0), thumbtransparent="0",
                    thumbtransparentcolor="0")
        return keys

    control("hscrollbar", "scrollbar", **scrollbar(i_hscroll, False))
    control("vscrollbar", "scrollbar", **scrollbar(i_vscroll, True))
    control("bothhscrollbar", "scrollbar", **scrollbar(i_hscroll, False))

    def edit_keys(index, **extra):
        keys = dict(**custom(index, (0, 0, 60, 22), (4, 4), (56, 4), (4, 18), (56, 18),
                             (4, 3, 56, 19)),
                    activeskinrect=rect(0, 22, 60, 44), **font(),
                    disabledfontcolor=str(color(TEXT_DIM)), activefontcolor=str(color(TEXT)))
        keys.update(extra)
        return keys

    control("edit", "edit", **edit_keys(i_edit))
    control("buttonedit", "edit",
            **edit_keys(i_bedit, righttoppoint=point(36, 4), rightbottompoint=point(36, 18),
                        clientrect=rect(4, 3, 36, 19), buttonrect=rect(38, 1, 59, 21),
                        activebuttonrect=rect(0, 44, 21, 64), downbuttonrect=rect(21, 44, 42, 64),
                        unenabledbuttonrect=rect(42, 44, 63, 64)))
    control("memo", "memo", **edit_keys(i_edit), bgcolor=str(color(WHITE)),
            activebgcolor=str(color(WHITE)))
    control("combobox", "combobox",
            **custom(i_combo, (0, 0, 80, 22), (4, 4), (56, 4), (4, 18), (56, 18), (4, 3, 58, 19)),
            itemrect=rect(60, 22, 100, 42), focusitemrect=rect(60, 22, 100, 42),
            itemleftoffset="2", itemrightoffset="2", itemtextrect=rect(4, 0, 36, 20), **font(),
            focusfontcolor=str(color(TEXT)), buttonrect=rect(61, 1, 79, 21),
            activebuttonrect=rect(0, 22, 18, 42), downbuttonrect=rect(19, 22, 37, 42),
            unenabledbuttonrect=rect(38, 22, 56, 42), listboxname="listbox")
    control("listbox", "listbox",
            **custom(i_listbox, (0, 0, 60, 60), (4, 4), (56, 4), (4, 56), (56, 56), (1, 1, 59, 59)),
            itemrect=rect(60, 0, 100, 20), activeitemrect=rect(60, 20, 100, 40),
            focusitemrect=rect(60, 40, 100, 60), itemleftoffset="2", itemrightoffset="2",
            itemtextrect=rect(6, 0, 34, 20), **font(), activefontcolor=str(color(TEXT)),
            focusfontcolor=str(color(TEXT)), captionrect=rect(0, 0, 0, 0),
            hscrollbarname="hscrollbar", vscrollbarname="vscrollbar",
            bothhscrollbarname="bothhscrollbar")

    # SKINCONTROLS goes before the entries' own sections
    entry_sections = sections[len(sections) - len(controls):]
    del sections[len(sections) - len(controls):]
    section("SKINCONTROLS", count=str(len(controls)),
            **{str(i): "%s:%s" % c for i, c in enumerate(controls)})
    sections.extend(entry_sections)

    lines = ["; Built-in skin of Project Zint. Generated by skins/make_builtin.py: edit the",
             "; parameters there and re-run it rather than editing this file.", ""]
    for name, keys in sections:
        lines.append("[%s]" % name)
        lines += ["%s=%s" % kv for kv in keys]
        lines.append("")
    with open(os.path.join(OUT, "Builtin.skn"), "wb") as f:
        f.write("\r\n".join(lines).encode("ascii"))


def nine_part(src, sx, sy, sw, sh, lt, rb, w, h):
    """Lays a picture out at w x h: corners fixed, edges and middle tiled (preview only)."""
    out = Canvas(w, h)
    def source_x(x):
        if x < lt[0]:
            return x
        if x >= w - (sw - rb[0]):
            return x - (w - sw)
        return lt[0] + (x - lt[0]) % max(1, rb[0] - lt[0])
    def source_y(y):
        if y < lt[1]:
            return y
        if y >= h - (sh - rb[1]):
            return y - (h - sh)
        return lt[1] + (y - lt[1]) % max(1, rb[1] - lt[1])
    for y in range(h):
        for x in range(w):
            out.px[y][x] = src.px[sy + source_y(y)][sx + source_x(x)]
    return out


def load_bmp(name):
    """Reads back a 24-bit or 1-bit BMP written by Canvas.save."""
    with open(os.path.join(OUT, name), "rb") as f:
        data = f.read()
    off = struct.unpack_from("<I", data, 10)[0]
    w, h = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    c = Canvas(w, h)
    row = ((w * bits + 31) // 32) * 4
    for y in range(h):
        base = off + (h - 1 - y) * row
        for x in range(w):
            if bits == 24:
                b, g, r = data[base + 3 * x:base + 3 * x + 3]
                c.px[y][x] = (r, g, b)
            else:
                on = (data[base + (x >> 3)] >> (7 - (x & 7))) & 1
                c.px[y][x] = (255, 255, 255) if on else (0, 0, 0)
    return c


def preview(path, w=420, h=260):
    """A rough mock of a window in the skin, for judging the art; the program's own drawing
    engine is what counts."""
    frame, mask = load_bmp("frame.bmp"), load_bmp("mask.bmp")
    win = nine_part(frame, 0, 0, FRAME_W, FRAME_H, (30, 30), (FRAME_W - 30, FRAME_H - 30), w, h)
    shape = nine_part(mask, 0, 0, FRAME_W, FRAME_H, (30, 30), (FRAME_W - 30, FRAME_H - 30), w, h)
    caps = load_bmp("capbuttons.bmp")
    x = w - 1
    for col in (0, 1, 3):  # close, maximise, minimise
        x -= CAPBTN_W
        win.paste(nine_part(caps, col * CAPBTN_W, 0, CAPBTN_W, CAPBTN_H, (1, 1),
                            (CAPBTN_W - 1, CAPBTN_H - 1), CAPBTN_W, CAPBTN_H), x, ACCENT_STRIP)
    win.paste(nine_part(caps, 6 * CAPBTN_W, 0, 22, CAPBTN_H, (1, 1), (21, CAPBTN_H - 1), 22,
                        CAPBTN_H), 6, ACCENT_STRIP)
    button = load_bmp("button.bmp")
    for i in range(3):
        win.paste(nine_part(button, 0, 24 * i, 64, 24, (4, 4), (60, 20), 90, 26),
                  BORDER_W + 12 + i * 100, h - BORDER_W - 40)
    edit = load_bmp("edit.bmp")
    win.paste(nine_part(edit, 0, 0, 60, 22, (4, 4), (56, 18), 200, 22), BORDER_W + 12, TITLE_H + 14)
    gauge = load_bmp("gauge.bmp")
    g = nine_part(gauge, 0, 0, 60, 16, (4, 4), (56, 12), 200, 16)
    g.paste(nine_part(gauge, 0, 16, 20, 12, (4, 0), (16, 12), 120, 12), 2, 2)
    win.paste(g, BORDER_W + 12, TITLE_H + 50)
    check = load_bmp("check.bmp")
    win.paste(nine_part(check, 14, 20, 14, 14, (7, 7), (7, 7), 14, 14), BORDER_W + 12, TITLE_H + 80)
    for y in range(h):
        for x in range(w):
            if shape.px[y][x] != (0, 0, 0):
                win.px[y][x] = (0x80, 0x80, 0x80)
    win.save(path)


if __name__ == "__main__":
    import sys
    main()
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview(os.path.abspath(sys.argv[2]))
