#!/usr/bin/env python3
"""Draws the game's sprites of our own into sprites/ next to this script.

Python 3 standard library only: shapes are signed-distance tests sampled 3x3
per pixel, written as 8-bit RGBA PNG through zlib. Deterministic output; run
from anywhere. Every sprite a template or the game's code names has a
drawing here; a test walks the templates and fails on a sprite path without
a file.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "sprites")
SS = 3  # samples per pixel along each axis


# ---- PNG

def write_png(name, width, height, pixels):
    """pixels: list of (r, g, b, a) floats in 0..1, row 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            rows += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path = os.path.join(OUT, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- drawing

class Sprite:
    """A picture in pixel units, x to the right, y down, origin top-left."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def shape(self, inside, color, box=None, edges_only=False):
        """Blends `color` (r, g, b, a) over every pixel by the share of its
        samples for which inside(x, y) holds; `box` = (x0, y0, x1, y1) limits
        the work. `edges_only` scans only the 24-pixel band along the edges
        (a frame on a big panel)."""
        if edges_only:
            band = 24
            for b in ((0, 0, self.w, band), (0, self.h - band, self.w, self.h),
                      (0, band, band, self.h - band), (self.w - band, band, self.w, self.h - band)):
                self.shape(inside, color, b)
            return
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        step = 1.0 / SS
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for j in range(SS):
                    sy = y + (j + 0.5) * step
                    for i in range(SS):
                        if inside(x + (i + 0.5) * step, sy):
                            hits += 1
                if hits:
                    self.blend(x, y, color, hits / (SS * SS))

    def gradient(self, inside, top, bottom, box=None):
        """Like shape, with the colour going from `top` to `bottom` down the picture."""
        def at(y):
            t = y / max(1, self.h - 1)
            return tuple(a + (b - a) * t for a, b in zip(top, bottom))
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            self.shape(inside, at(y), (x0, y, x1, y + 1))

    def blend(self, x, y, color, coverage):
        r, g, b, a = color
        a *= coverage
        dr, dg, db, da = self.px[y * self.w + x]
        out = a + da * (1 - a)
        if out <= 0:
            return
        mixc = lambda s, d: (s * a + d * da * (1 - a)) / out
        self.px[y * self.w + x] = (mixc(r, dr), mixc(g, dg), mixc(b, db), out)

    def save(self, name):
        write_png(name, self.w, self.h, self.px)


# Shapes: each returns a test inside(x, y).

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for k in range(n):
            ax, ay = points[k]
            bx, by = points[(k + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                c = not c
        return c
    return inside


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def framed(s, w, h, radius, fill, rim, width, inner_radius):
    """A rounded panel of `fill` with a rim `width` pixels wide."""
    s.shape(rounded(0, 0, w, h, radius), fill)
    s.shape(minus(rounded(0, 0, w, h, radius),
                  rounded(width, width, w - width, h - width, inner_radius)), rim)


def rgb(r, g, b, a=255):
    return (r / 255, g / 255, b / 255, a / 255)


WHITE = (1, 1, 1, 1)
INK = rgb(12, 18, 30)


# ---- the round weapon buttons (96 px; the boost 110 px)

def button_base(size, rim):
    s = Sprite(size, size)
    c, r = size / 2, size / 2 - 1
    s.gradient(disc(c, c, r), rgb(40, 58, 88, 235), rgb(18, 26, 44, 235))
    s.shape(ring(c, c, r, r - 4), rim)
    return s


def gun_icon(s, color, flash):
    c = s.w / 2
    # Two barrels and the breech, pointing up.
    s.shape(rounded(c - 14, 22, c - 6, 62, 3), color)
    s.shape(rounded(c + 6, 22, c + 14, 62, 3), color)
    s.shape(rounded(c - 20, 56, c + 20, 74, 5), color)
    if flash:
        for dx in (-10, 10):
            s.shape(polygon([(c + dx, 8), (c + dx - 7, 22), (c + dx + 7, 22)]), rgb(255, 214, 90))


def rocket_icon(s, body, nose, big):
    c = s.w / 2
    half = 9 if big else 7
    s.shape(rounded(c - half, 26, c + half, 70, half), body)
    s.shape(polygon([(c - half, 34), (c, 12), (c + half, 34)]), nose)
    fin = 12 if big else 8
    s.shape(polygon([(c - half, 56), (c - half - fin, 76), (c - half, 70)]), nose)
    s.shape(polygon([(c + half, 56), (c + half + fin, 76), (c + half, 70)]), nose)
    s.shape(polygon([(c - 5, 72), (c, 84), (c + 5, 72)]), rgb(255, 170, 60))
    if big:
        s.shape(rect(c - half, 44, c + half, 48), INK)


def flare_icon(s):
    c = s.w / 2
    pts = []
    for k in range(16):
        a = k * math.pi / 8
        r = 30 if k % 2 == 0 else 12
        pts.append((c + r * math.sin(a), c - r * math.cos(a)))
    s.shape(polygon(pts), rgb(255, 150, 50))
    s.shape(disc(c, c, 10), rgb(255, 236, 150))


def boost_icon(s):
    c = s.w / 2
    for k, y in enumerate((30, 50, 70)):
        chevron = polygon([(c - 24, y + 14), (c, y - 6), (c + 24, y + 14), (c + 24, y + 24),
                           (c, y + 4), (c - 24, y + 24)])
        s.shape(chevron, rgb(120, 220, 255, 255 - 50 * k))


def weapon_sprites():
    off_rim, on_rim = rgb(120, 150, 200), rgb(255, 170, 40)
    s = button_base(96, off_rim)
    gun_icon(s, rgb(170, 185, 210), False)
    s.save("UIImg/Weapon_Gun")
    s = button_base(96, on_rim)
    s.shape(ring(48, 48, 43, 39), rgb(255, 120, 20, 200))
    gun_icon(s, rgb(255, 236, 180), True)
    s.save("UIImg/Weapon_GunOn")
    s = button_base(96, off_rim)
    rocket_icon(s, rgb(235, 240, 250), rgb(230, 70, 60), False)
    s.save("UIImg/Weapon_Rocket1")
    s = button_base(96, rgb(230, 200, 90))
    rocket_icon(s, rgb(250, 220, 120), rgb(200, 60, 40), True)
    s.save("UIImg/Weapon_Rocket2")
    s = button_base(96, rgb(240, 150, 80))
    flare_icon(s)
    s.save("UIImg/Weapon_Flare")
    s = button_base(110, rgb(110, 210, 255))
    boost_icon(s)
    s.save("UIImg/Weapon_Boost")
    # The cool-down cover: a dark disc, filled from the left by the share left.
    s = Sprite(96, 96)
    s.shape(disc(48, 48, 47), rgb(0, 0, 0, 150))
    s.save("UIImg/Weapon_CD")


# ---- the hit-point bar: three levels, a dark fill so the level's light text reads on it

def hp_sprites():
    levels = {
        1: (rgb(101, 255, 147), rgb(22, 104, 58), rgb(10, 60, 32)),
        2: (rgb(246, 233, 134), rgb(110, 96, 20), rgb(66, 56, 8)),
        3: (rgb(246, 134, 134), rgb(120, 28, 28), rgb(72, 14, 14)),
    }
    for level, (rim, top, bottom) in levels.items():
        s = Sprite(500, 22)
        s.shape(rounded(0, 0, 500, 22, 6), rgb(8, 10, 16, 200))
        s.shape(minus(rounded(0, 0, 500, 22, 6), rounded(2, 2, 498, 20, 5)), rim)
        s.save("UIImg/DamgeBack_%d" % level)
        s = Sprite(500, 22)
        s.gradient(rounded(2, 2, 498, 20, 5), top, bottom)
        for x in range(24, 500, 50):  # segment marks
            s.shape(rect(x, 4, x + 2, 18), rim[:3] + (0.35,))
        s.save("UIImg/DamgeHandle_%d" % level)
    # The boost energy bar and its fill.
    s = Sprite(500, 16)
    framed(s, 500, 16, 5, rgb(8, 10, 16, 200), rgb(110, 170, 255), 2, 4)
    s.save("UIImg/EnergyBack")
    s = Sprite(500, 16)
    s.gradient(rounded(2, 2, 498, 14, 4), rgb(40, 90, 170), rgb(20, 50, 110))
    s.save("UIImg/EnergyHandle")
    # The respawn and end countdown bar.
    s = Sprite(500, 22)
    s.gradient(rounded(0, 0, 500, 22, 6), rgb(150, 100, 20), rgb(100, 60, 10))
    s.save("UIImg/ReFightHandle")
    s = Sprite(520, 30)
    framed(s, 520, 30, 8, rgb(8, 10, 16, 220), rgb(255, 200, 90), 2, 7)
    s.save("UIImg/ReFightBack")


# ---- the virtual stick: translucent everywhere, so held at alpha 0.9 it never hides the view

def stick_sprites():
    s = Sprite(220, 220)
    s.shape(disc(110, 110, 108), (1, 1, 1, 0.08))
    s.shape(ring(110, 110, 108, 102), (1, 1, 1, 0.55))
    s.shape(ring(110, 110, 70, 68), (1, 1, 1, 0.2))
    for k in range(4):
        a = k * math.pi / 2
        cx, cy = 110 + 92 * math.sin(a), 110 - 92 * math.cos(a)
        s.shape(disc(cx, cy, 4), (1, 1, 1, 0.45))
    s.save("UIImg/StickRing")
    s = Sprite(90, 90)
    s.shape(disc(45, 45, 44), (1, 1, 1, 0.35))
    s.shape(disc(45, 45, 32), (1, 1, 1, 0.3))
    s.shape(ring(45, 45, 44, 41), (1, 1, 1, 0.6))
    s.save("UIImg/StickHandle")
    s = Sprite(30, 30)
    s.shape(polygon([(15, 2), (28, 26), (15, 19), (2, 26)]), (1, 1, 1, 0.9))
    s.save("UIImg/StickArrow")


# ---- radar, lock warning, altitude marks, buttons, click ring

def hud_sprites():
    s = Sprite(200, 200)
    s.shape(disc(100, 100, 99), rgb(10, 50, 28, 170))
    for r in (99, 66, 33):
        s.shape(ring(100, 100, r, r - 2), rgb(90, 230, 140, 150))
    s.shape(rect(99, 4, 101, 196), rgb(90, 230, 140, 90))
    s.shape(rect(4, 99, 196, 101), rgb(90, 230, 140, 90))
    s.save("UIImg/RadarBack")
    s = Sprite(12, 16)
    s.shape(polygon([(6, 0), (12, 16), (6, 12), (0, 16)]), rgb(120, 255, 200))
    s.save("UIImg/RadarSelf")
    s = Sprite(8, 8)
    s.shape(disc(4, 4, 3.8), rgb(255, 190, 60))
    s.save("UIImg/RadarRocket")

    s = Sprite(200, 48)
    s.shape(rounded(0, 0, 200, 48, 8), rgb(150, 10, 10, 220))
    for k in range(-2, 12):
        x = k * 18
        stripes = polygon([(x, 48), (x + 9, 48), (x + 27, 0), (x + 18, 0)])
        s.shape(lambda px, py, t=stripes: t(px, py) and (px < 30 or px > 170), rgb(255, 210, 40))
    s.shape(minus(rounded(0, 0, 200, 48, 8), rounded(3, 3, 197, 45, 6)), rgb(255, 90, 80))
    s.save("UIImg/LockWarn")

    s = Sprite(16, 24)
    s.shape(polygon([(8, 24), (0, 10), (0, 0), (16, 0), (16, 10)]), rgb(102, 255, 153))
    s.save("UIImg/HighMark")
    s = Sprite(16, 24)
    s.shape(polygon([(8, 24), (0, 10), (0, 0), (16, 0), (16, 10)]), rgb(255, 100, 100))
    s.shape(rect(7, 3, 9, 11), WHITE)
    s.save("UIImg/HighMarkWarn")
    s = Sprite(300, 16)
    s.shape(rounded(0, 4, 300, 12, 4), rgb(40, 60, 90, 200))
    s.shape(rect(0, 2, 3, 14), rgb(255, 100, 100))
    s.shape(rect(297, 2, 300, 14), rgb(255, 100, 100))
    s.save("UIImg/HighBar")

    s = Sprite(110, 50)
    s.gradient(rounded(0, 0, 110, 50, 10), rgb(48, 66, 98, 230), rgb(24, 34, 56, 230))
    s.shape(minus(rounded(0, 0, 110, 50, 10), rounded(2, 2, 108, 48, 8)), rgb(130, 160, 210))
    s.save("UIImg/BtnBack")

    s = Sprite(30, 30)
    pts = []
    for k in range(10):
        a = k * math.pi / 5
        r = 14 if k % 2 == 0 else 6
        pts.append((15 + r * math.sin(a), 15 - r * math.cos(a)))
    s.shape(polygon(pts), rgb(255, 120, 40))
    s.shape(disc(15, 15, 4), rgb(255, 240, 170))
    s.save("UIImg/HitIcon")

    s = Sprite(56, 56)
    s.shape(ring(28, 28, 26, 22), (1, 1, 1, 0.9))
    s.shape(ring(28, 28, 14, 12), (1, 1, 1, 0.5))
    s.save("UIImg/ClickRing")


# ---- score boards and the result screen

def board_sprites():
    for name, top, bottom, rim in (("BoardBlue", rgb(34, 72, 140, 225), rgb(16, 36, 80, 225),
                                    rgb(120, 170, 255)),
                                   ("BoardRed", rgb(140, 40, 40, 225), rgb(80, 18, 18, 225),
                                    rgb(255, 130, 120)),
                                   ("BoardAll", rgb(30, 40, 62, 235), rgb(14, 20, 34, 235),
                                    rgb(140, 160, 200))):
        w, h = (1000, 580) if name == "BoardAll" else (600, 500)
        s = Sprite(w, h)
        s.gradient(rounded(0, 0, w, h, 18), top, bottom)
        s.shape(minus(rounded(0, 0, w, h, 18), rounded(3, 3, w - 3, h - 3, 15)), rim,
                edges_only=True)
        s.save("UIImg/" + name)

    s = Sprite(720, 380)
    s.gradient(rounded(0, 0, 720, 380, 20), rgb(30, 44, 72, 245), rgb(12, 18, 32, 245))
    s.shape(minus(rounded(0, 0, 720, 380, 20), rounded(4, 4, 716, 376, 16)), rgb(230, 190, 90))
    s.shape(rect(40, 96, 680, 98), rgb(230, 190, 90, 120))
    s.save("UIImg/ResultBack")
    s = Sprite(360, 64)
    s.gradient(rounded(0, 0, 360, 64, 32), rgb(60, 90, 150), rgb(30, 50, 96))
    s.shape(minus(rounded(0, 0, 360, 64, 32), rounded(3, 3, 357, 61, 29)), rgb(150, 190, 255))
    s.save("UIImg/LevelBadge")
    s = Sprite(560, 30)
    framed(s, 560, 30, 10, rgb(8, 12, 20), rgb(90, 120, 170), 2, 8)
    s.save("UIImg/ExpBack")
    s = Sprite(552, 22)
    s.gradient(rounded(0, 0, 552, 22, 7), rgb(90, 230, 130), rgb(30, 140, 70))
    s.save("UIImg/ExpHandle")
    s = Sprite(420, 120)
    s.gradient(rounded(0, 0, 420, 120, 24), rgb(240, 170, 50), rgb(170, 90, 20))
    s.shape(minus(rounded(0, 0, 420, 120, 24), rounded(4, 4, 416, 116, 20)), rgb(255, 236, 160))
    s.save("UIImg/LevelUp")


# ---- marks, news icons, streak stars, result badges, the lobby's row buttons

def star_points(cx, cy, r_out, r_in, n=5, turn=0.0):
    pts = []
    for k in range(2 * n):
        a = turn + k * math.pi / n
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def brackets(size, width, color, gap):
    s = Sprite(size, size)
    for x0, x1 in ((0, gap), (size - gap, size)):
        for y0, y1 in ((0, width), (size - width, size)):
            s.shape(rect(x0, y0, x1, y1), color)
    for y0, y1 in ((0, gap), (size - gap, size)):
        for x0, x1 in ((0, width), (size - width, size)):
            s.shape(rect(x0, y0, x1, y1), color)
    return s


def mark_sprites():
    for name, color in (("32g", rgb(70, 230, 100)), ("32r", rgb(235, 60, 60))):
        s = Sprite(16, 16)
        s.shape(polygon([(8, 0), (16, 15), (0, 15)]), rgb(10, 20, 14))
        s.shape(polygon([(8, 2.5), (14, 14), (2, 14)]), color)
        s.save("UIImg/" + name)
    for name, color in (("32x32-g", rgb(90, 230, 130)), ("32x32-r", rgb(240, 70, 70))):
        s = Sprite(32, 32)
        s.shape(minus(rounded(1, 1, 31, 31, 4), rounded(4, 4, 28, 28, 2)), color)
        s.shape(disc(16, 16, 2), color)
        s.save("UIImg/" + name)
    s = Sprite(64, 64)
    s.shape(ring(32, 32, 30, 27), WHITE)
    for x0, y0, x1, y1 in ((31, 4, 33, 20), (31, 44, 33, 60), (4, 31, 20, 33), (44, 31, 60, 33)):
        s.shape(rect(x0, y0, x1, y1), WHITE)
    s.shape(disc(32, 32, 2), WHITE)
    s.save("UIImg/AimMark")
    s = brackets(48, 4, rgb(255, 40, 40), 14)
    s.shape(rect(21, 21, 27, 27), rgb(255, 40, 40))
    s.save("UIImg/LockMark")
    # Flat and dark enough under the research rows' bright captions (4.5:1 or better).
    for name, rim, fill in (("green", rgb(43, 150, 80), rgb(20, 80, 40)),
                            ("yellow", rgb(170, 150, 20), rgb(90, 80, 0))):
        s = Sprite(32, 32)
        s.shape(rect(0, 0, 32, 32), rim)
        s.shape(rect(2, 2, 30, 30), fill)
        s.save("UIImg/" + name)


def news_sprites():
    def coin(fill, rim):
        s = Sprite(32, 32)
        s.shape(disc(16, 16, 15), rim)
        s.shape(disc(16, 16, 12), fill)
        return s
    s = coin(rgb(250, 130, 130), rgb(120, 20, 20))  # an alert: a kill
    s.shape(rounded(14, 7, 18, 19, 2), WHITE)
    s.shape(disc(16, 24, 2.2), WHITE)
    s.save("UIImg/UIAction/1")
    s = coin(rgb(240, 230, 120), rgb(110, 90, 20))  # information
    s.shape(polygon([(16, 6), (19, 16), (27, 20), (19, 20), (17, 26), (15, 26), (13, 20),
                     (5, 20), (13, 16)]), rgb(90, 70, 10))
    s.save("UIImg/UIAction/2")
    s = coin(rgb(190, 190, 200), rgb(70, 70, 80))  # a player left
    s.shape(polygon([(9, 13), (17, 13), (17, 8), (25, 16), (17, 24), (17, 19), (9, 19)]),
            rgb(60, 60, 70))
    s.save("UIImg/UIAction/3")
    s = Sprite(32, 32)  # supplies: a crate
    s.shape(rounded(3, 3, 29, 29, 3), rgb(30, 100, 45))
    s.shape(rect(6, 6, 26, 26), rgb(110, 210, 120))
    s.shape(polygon([(6, 8), (8, 6), (26, 24), (24, 26)]), rgb(30, 100, 45))
    s.save("UIImg/UIAction/kt")
    looks = {2: rgb(235, 205, 130), 3: rgb(240, 190, 80), 4: rgb(250, 150, 40),
             5: rgb(250, 110, 40)}
    for n, fill in looks.items():
        s = Sprite(80, 80)
        if n >= 4:
            s.shape(disc(40, 42, 38), fill[:3] + (0.25,))
        s.shape(polygon(star_points(40, 42, 38, 17)), rgb(80, 40, 10))
        s.shape(polygon(star_points(40, 42, 33, 14)), fill)
        s.shape(polygon(star_points(40, 42, 14, 6)), (1, 1, 1, 0.45))
        s.save("UIImg/UIAction/4-%d" % n)


def badge_sprites():
    looks = (("1", rgb(250, 200, 60), rgb(150, 90, 20)), ("2", rgb(125, 128, 138), rgb(60, 62, 70)),
             ("3", rgb(90, 150, 230), rgb(30, 70, 140)))
    for name, fill, rim in looks:
        s = Sprite(260, 80)
        s.shape(rounded(0, 0, 260, 80, 12), rim)
        s.shape(rounded(6, 6, 254, 74, 8), fill)
        if name == "1":  # won: a star between wings
            s.shape(polygon(star_points(130, 42, 28, 12)), WHITE)
            for side in (-1, 1):
                s.shape(polygon([(130 + side * 40, 30), (130 + side * 100, 24), (130 + side * 92, 36),
                                 (130 + side * 44, 46)]), (1, 1, 1, 0.8))
        elif name == "2":  # lost: a chevron pointing down
            s.shape(polygon([(100, 24), (130, 44), (160, 24), (160, 38), (130, 58), (100, 38)]),
                    rgb(40, 42, 50))
        else:  # a draw: two even bars
            s.shape(rounded(95, 26, 165, 34, 3), WHITE)
            s.shape(rounded(95, 46, 165, 54, 3), WHITE)
        s.save("UIImg/UIAction/modify/" + name)


if __name__ == "__main__":
    weapon_sprites()
    hp_sprites()
    stick_sprites()
    hud_sprites()
    board_sprites()
    mark_sprites()
    news_sprites()
    badge_sprites()
