#!/usr/bin/env python3
"""Writes the models of the towns' scenery into Assets/Data/Meshes.

The boat hull: a pointed hull with a deck, white above a dark bottom band, for the moored boats.

The tree trunk: six sides without ends. The tree crown: a faceted blob of diameter 1 (the size of the built-in sphere, so a crown keeps its
scale), 48 triangles where the sphere has 192, its corners pushed in and out a little so it reads
as leaves. White, shaded a little per facet: the crown's material gives its green. A town has a
few hundred trees, and on the software renderer their triangles are most of a frame's cost.
The script is deterministic: the same script writes the same file.

    scripts/models/make_scenery.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_collectibles import MeshBuilder, OUT  # noqa: E402


def tree_crown():
    m = MeshBuilder()
    sides = 8
    # Polar angles of the corner rings, top to bottom; the lowest ring sits a little flatter.
    polar = [0.0, 0.9, 1.75, 2.45, math.pi]
    bumps = [1.0, 0.9, 1.06, 0.94]

    def corner(ring, i):
        if ring == 0:
            return (0.0, 0.5, 0.0)
        if ring == len(polar) - 1:
            return (0.0, -0.42, 0.0)
        # Every other corner of a ring out, the rest in, shifted half a step ring by ring.
        r = 0.5 * bumps[(i + ring) % len(bumps)]
        a = 2 * math.pi * (i + 0.5 * (ring % 2)) / sides
        t = polar[ring]
        return (r * math.sin(t) * math.cos(a), r * math.cos(t), r * math.sin(t) * math.sin(a))

    shades = ["FFFFFF", "EDEDED", "F6F6F6", "E2E2E2"]
    for ring in range(len(polar) - 1):
        for i in range(sides):
            a, b = corner(ring, i), corner(ring, (i + 1) % sides)
            c, d = corner(ring + 1, (i + 1) % sides), corner(ring + 1, i)
            colour = shades[(i + 2 * ring) % len(shades)]
            mid = tuple((a[k] + b[k] + c[k] + d[k]) / 4 for k in range(3))
            if ring == 0:
                m.tri(a, c, d, colour, mid)
            elif ring == len(polar) - 2:
                m.tri(a, b, d, colour, mid)
            else:
                m.quad(a, b, c, d, colour, mid)
    m.write("TreeCrown")


def tree_trunk():
    """Six sides, no ends (the foot stands in the ground, the top in the crown): diameter 1 and
    height 2 along y, as the built-in cylinder, with 12 triangles where it has 48."""
    m = MeshBuilder()
    sides = 6
    for i in range(sides):
        a0 = 2 * math.pi * i / sides
        a1 = 2 * math.pi * (i + 1) / sides
        p = [(0.5 * math.cos(a), y, 0.5 * math.sin(a)) for a, y in ((a0, -1.0), (a1, -1.0), (a1, 1.0), (a0, 1.0))]
        mid = (0.5 * math.cos((a0 + a1) / 2), 0.0, 0.5 * math.sin((a0 + a1) / 2))
        m.quad(p[0], p[1], p[2], p[3], "FFFFFF" if i % 2 else "E8E8E8", mid)
    m.write("TreeTrunk")


def boat_hull():
    """A small boat's hull, 6.6 units from transom to bow along z, 2.2 wide, its deck at y = 0.45:
    white topsides over a dark bottom band (the material paints both), a pale deck, a pointed bow."""
    m = MeshBuilder()
    # Stations from the stern to the bow: z, half width at the deck, half width at the keel.
    stations = [(-3.0, 1.0, 0.55), (-1.0, 1.1, 0.65), (1.2, 1.0, 0.55), (2.6, 0.6, 0.25), (3.6, 0.0, 0.0)]
    deck, water, keel = 0.45, -0.1, -0.5
    topside, bottom, deck_colour = "FFFFFF", "5E4A44", "D8C8A8"
    for side in (-1, 1):
        for (z0, w0, k0), (z1, w1, k1) in zip(stations, stations[1:]):
            a, b = (side * w0, deck, z0), (side * w1, deck, z1)
            # The waterline half way between deck and keel widths.
            c, d = (side * (w1 + k1) / 2, water, z1), (side * (w0 + k0) / 2, water, z0)
            e, f = (side * k1, keel, z1), (side * k0, keel, z0)
            m.quad(a, b, c, d, topside, (side, 0.2, 0))
            m.quad(d, c, e, f, bottom, (side, -0.5, 0))
        m.quad((side * stations[0][1], deck, -3.0), (0, deck, -3.0), (0, keel, -3.0),
               (side * stations[0][2], keel, -3.0), "EDEDED", (0, 0, -1))
    # The deck, and the flat of the keel underneath.
    for (z0, w0, _), (z1, w1, _) in zip(stations, stations[1:]):
        m.quad((-w0, deck, z0), (w0, deck, z0), (w1, deck, z1), (-w1, deck, z1), deck_colour, (0, 1, 0))
    k = [(z, kw) for z, _, kw in stations]
    for (z0, k0), (z1, k1) in zip(k, k[1:]):
        m.quad((-k0, keel, z0), (k0, keel, z0), (k1, keel, z1), (-k1, keel, z1), bottom, (0, -1, 0))
    m.write("BoatHull")


def main():
    os.makedirs(OUT, exist_ok=True)
    tree_crown()
    tree_trunk()
    boat_hull()


if __name__ == "__main__":
    main()
