#!/usr/bin/env python3
"""Writes the models of the collectibles into Assets/Data/Meshes.

The balloon (a lathed teardrop with its knot), the six letters of the level's word (blocks of a
5 x 7 pixel font) and the race ring (a striped torus, tinted by its race's material). The script is
deterministic: the same script writes the same files.

    scripts/models/make_collectibles.py
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "Assets", "Data", "Meshes")


def r4(x):
    v = round(x, 4)
    return 0.0 if v == 0 else v


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class MeshBuilder:
    """Triangles that face `outward`: the engine draws triangles clockwise seen from the front."""

    def __init__(self):
        self.positions, self.colors, self.triangles = [], [], []

    def tri(self, a, b, c, color, outward):
        if dot(cross(sub(b, a), sub(c, a)), outward) < 0:
            b, c = c, b
        for p in (a, b, c):
            self.triangles.append(len(self.positions))
            self.positions.append([r4(p[0]), r4(p[1]), r4(p[2])])
            self.colors.append(color)

    def quad(self, a, b, c, d, color, outward):
        self.tri(a, b, c, color, outward)
        self.tri(a, c, d, color, outward)

    def write(self, name):
        path = os.path.join(OUT, name + ".json")
        doc = {"type": "Mesh", "fields": {"positions": self.positions, "triangles": self.triangles,
                                          "colors": self.colors}}
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
        print(f"{path}: {len(self.triangles) // 3} triangles")


def balloon():
    """A teardrop about 1.6 units tall, white so that its material gives its colour, with a knot."""
    m = MeshBuilder()
    sides = 14
    # (radius, height) from the bottom tip up to the top.
    profile = [(0.0, -0.8), (0.22, -0.68), (0.45, -0.45), (0.6, -0.15), (0.66, 0.15), (0.62, 0.42),
               (0.48, 0.65), (0.26, 0.8), (0.0, 0.86)]
    for i in range(sides):
        a0 = 2 * math.pi * i / sides
        a1 = 2 * math.pi * (i + 1) / sides
        for k in range(len(profile) - 1):
            (r0, y0), (r1, y1) = profile[k], profile[k + 1]
            p00 = (r0 * math.cos(a0), y0, r0 * math.sin(a0))
            p01 = (r0 * math.cos(a1), y0, r0 * math.sin(a1))
            p10 = (r1 * math.cos(a0), y1, r1 * math.sin(a0))
            p11 = (r1 * math.cos(a1), y1, r1 * math.sin(a1))
            mid = ((p00[0] + p11[0]) / 2, (y0 + y1) / 2, (p00[2] + p11[2]) / 2)
            out = (mid[0], mid[1] * 0.3, mid[2])
            # A highlight band on one side, the rest plain.
            color = "FFFFFF" if (i in (2, 3) and 3 <= k <= 5) else ("E6E6E6" if (i + k) % 2 else "F2F2F2")
            if r0 == 0.0:
                m.tri(p00, p10, p11, color, out)
            elif r1 == 0.0:
                m.tri(p00, p01, p10, color, out)
            else:
                m.quad(p00, p01, p11, p10, color, out)
    # The knot: a small cone below the tip.
    for i in range(6):
        a0 = 2 * math.pi * i / 6
        a1 = 2 * math.pi * (i + 1) / 6
        top = (0.0, -0.78, 0.0)
        b0 = (0.1 * math.cos(a0), -0.92, 0.1 * math.sin(a0))
        b1 = (0.1 * math.cos(a1), -0.92, 0.1 * math.sin(a1))
        m.tri(top, b0, b1, "CCCCCC", ((b0[0] + b1[0]) / 2, 0.2, (b0[2] + b1[2]) / 2))
        m.tri((0.0, -0.92, 0.0), b0, b1, "BBBBBB", (0, -1, 0))
    m.write("Balloon")


# 5 x 7 pixels per letter, top row first.
FONT = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    # The two strokes meet side by side above the point, so the V reads as one glyph.
    "V": ["#...#", "#...#", "#...#", "##.##", ".#.#.", ".###.", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
}


def letter(ch):
    """The letter's pixels as blocks of 0.4 units, 0.4 deep, centred on the origin."""
    m = MeshBuilder()
    rows = FONT[ch]
    cell, depth = 0.4, 0.2
    w, h = len(rows[0]), len(rows)

    def lit(x, y):
        return 0 <= y < h and 0 <= x < w and rows[y][x] == "#"

    for y in range(h):
        for x in range(w):
            if not lit(x, y):
                continue
            x0 = (x - w / 2) * cell
            x1 = x0 + cell
            y1 = (h / 2 - y) * cell
            y0 = y1 - cell
            front, back = -depth, depth
            # Front and back faces, then the sides that are not shared with a neighbour.
            m.quad((x0, y0, front), (x1, y0, front), (x1, y1, front), (x0, y1, front), "FFD84A", (0, 0, -1))
            m.quad((x0, y0, back), (x1, y0, back), (x1, y1, back), (x0, y1, back), "FFD84A", (0, 0, 1))
            if not lit(x - 1, y):
                m.quad((x0, y0, front), (x0, y1, front), (x0, y1, back), (x0, y0, back), "E0A21C", (-1, 0, 0))
            if not lit(x + 1, y):
                m.quad((x1, y0, front), (x1, y1, front), (x1, y1, back), (x1, y0, back), "E0A21C", (1, 0, 0))
            if not lit(x, y - 1):
                m.quad((x0, y1, front), (x1, y1, front), (x1, y1, back), (x0, y1, back), "FFE98A", (0, 1, 0))
            if not lit(x, y + 1):
                m.quad((x0, y0, front), (x1, y0, front), (x1, y0, back), (x0, y0, back), "C98A12", (0, -1, 0))
    m.write("Letter" + ch)


def race_ring():
    """A torus of radius 3 around the local y axis (the way through), white with grey stripes."""
    m = MeshBuilder()
    big, small = 3.0, 0.28
    around, tube = 24, 8
    for i in range(around):
        a0 = 2 * math.pi * i / around
        a1 = 2 * math.pi * (i + 1) / around
        color = "FFFFFF" if i % 4 < 2 else "C8C8C8"
        for j in range(tube):
            b0 = 2 * math.pi * j / tube
            b1 = 2 * math.pi * (j + 1) / tube

            def p(a, b):
                r = big + small * math.cos(b)
                return (r * math.cos(a), small * math.sin(b), r * math.sin(a))

            centre = (big * math.cos((a0 + a1) / 2), 0.0, big * math.sin((a0 + a1) / 2))
            q = p((a0 + a1) / 2, (b0 + b1) / 2)
            m.quad(p(a0, b0), p(a1, b0), p(a1, b1), p(a0, b1), color, sub(q, centre))
    m.write("RaceRing")


def main():
    os.makedirs(OUT, exist_ok=True)
    balloon()
    for ch in "ZORVEK":
        letter(ch)
    race_ring()


if __name__ == "__main__":
    main()
