#!/usr/bin/env python3
"""Builds every model of the game as glTF 2.0 files under assets/models/.

Plain Python 3, no third-party modules. Each model is made of flat-shaded low-poly shapes, one
colour a node: a .gltf file (the JSON) with its binary buffer beside it in a .bin file of the
same name, which the game reads as it is (no text decoding). The output is the same bytes on
every run: rebuild with

    python3 tools/make_models.py            # writes assets/models/*.gltf and *.bin
    python3 tools/make_models.py --check    # exits 1 if a committed file differs

Units are metres, y is up and models face +z. docs/models.md lists the nodes and clips.
"""

import json
import math
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "models")

# Warm, friendly colours, written as display (sRGB) hex; the files hold them linear.
PALETTE = {
    "skin": "f2c29b", "shirt": "f28c28", "stripe": "ffe45c", "trousers": "3b5b8c", "boots": "6b4226",
    "helmet": "ffc83d", "eyes": "3b2a20", "tray": "d9483b", "wood": "b06a3b", "tyre": "3a3633",
    "hub": "c9c2b8", "rock": "a39486", "rock_light": "bdb0a2", "asphalt": "2e2b2a", "bucket": "8c9aa3",
    "machine": "e8a33d", "machine_dark": "c9762b", "deck": "5b5550", "roller": "f2b134", "drum": "5a5754",
    "canopy": "d9583b", "wall": "f4e3c1", "roof": "d9583b", "counter": "a0522d", "cone": "ff7a2f",
    "cone_band": "fff4e0", "bill": "6bbf59", "band": "f2d16b", "trunk": "8b5a2b", "leaves": "6daf4f",
    "leaves_light": "8bc34a", "board_red": "e0483a", "board_white": "fff4e0", "mound": "8f8275",
    "tar_mound": "3a3634", "sign": "3d8fb8",
}

HELPER_PALETTE = dict(PALETTE, shirt="2fa39a", stripe="fff4e0", helmet="ff8a3d", trousers="4a4e69")


def linear(hex_colour):
    out = []
    for i in range(3):
        c = int(hex_colour[i * 2:i * 2 + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return [round(c, 5) for c in out] + [1.0]


# ---------------------------------------------------------------- vectors and rotations

def add(a, b): return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]
def sub(a, b): return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]
def mul(a, s): return [a[0] * s, a[1] * s, a[2] * s]
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n] if n > 0 else [0.0, 1.0, 0.0]


def quat(axis, degrees):
    """Rotation about an axis as glTF's [x, y, z, w]."""
    h = math.radians(degrees) / 2
    x, y, z = norm(axis)
    return [x * math.sin(h), y * math.sin(h), z * math.sin(h), math.cos(h)]


def pitch(degrees): return quat([1, 0, 0], degrees)   # negative swings a hanging limb forward (+z)
def yaw(degrees): return quat([0, 1, 0], degrees)
def roll(degrees): return quat([0, 0, 1], degrees)


# ---------------------------------------------------------------- flat-shaded shapes

class Shape:
    """Triangles with one normal a face (every face has its own corners: the low-poly look)."""

    def __init__(self):
        self.positions, self.normals, self.indices = [], [], []

    def tri(self, a, b, c):
        base = len(self.positions)
        self.positions += [list(a), list(b), list(c)]
        self.indices += [base, base + 1, base + 2]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def outward(self, centre):
        """Turns every face of a convex shape to face away from `centre`, and sets the normals."""
        self.normals = []
        for i in range(0, len(self.positions), 3):
            a, b, c = self.positions[i:i + 3]
            n = cross(sub(b, a), sub(c, a))
            mid = mul(add(add(a, b), c), 1.0 / 3.0)
            if dot(n, sub(mid, list(centre))) < 0:
                self.positions[i + 1], self.positions[i + 2] = c, b
                n = mul(n, -1)
            n = norm(n)
            self.normals += [n, n, n]
        return self

    def merge(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.indices += [i + base for i in other.indices]
        return self


def box(size, centre=(0, 0, 0), taper=1.0):
    """A box; `taper` scales the top face (1 a plain box, < 1 narrower at the top)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    tx, tz = hx * taper, hz * taper
    c = list(centre)
    b = [add(c, p) for p in ([-hx, -hy, -hz], [hx, -hy, -hz], [hx, -hy, hz], [-hx, -hy, hz])]
    t = [add(c, p) for p in ([-tx, hy, -tz], [tx, hy, -tz], [tx, hy, tz], [-tx, hy, tz])]
    s = Shape()
    s.quad(b[0], b[1], b[2], b[3])
    s.quad(t[0], t[1], t[2], t[3])
    for i in range(4):
        j = (i + 1) % 4
        s.quad(b[i], b[j], t[j], t[i])
    return s.outward(c)


def beam(a, b, width):
    """A square bar from point a to point b."""
    axis = norm(sub(b, a))
    side = norm(cross(axis, [0, 1, 0] if abs(axis[1]) < 0.9 else [1, 0, 0]))
    up = cross(side, axis)
    h = width / 2
    corners = [add(mul(side, sx * h), mul(up, sy * h)) for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    ca = [add(a, c) for c in corners]
    cb = [add(b, c) for c in corners]
    s = Shape()
    s.quad(ca[0], ca[1], ca[2], ca[3])
    s.quad(cb[0], cb[1], cb[2], cb[3])
    for i in range(4):
        j = (i + 1) % 4
        s.quad(ca[i], ca[j], cb[j], cb[i])
    return s.outward(mul(add(a, b), 0.5))


def cylinder(radius, height, segments=10, centre=(0, 0, 0), axis="y", top_radius=None):
    """A prism of `segments` sides along an axis (a cone or frustum with `top_radius`)."""
    top_radius = radius if top_radius is None else top_radius
    c = list(centre)

    def at(r, k, level):
        a = 2 * math.pi * k / segments
        u, w = math.cos(a) * r, math.sin(a) * r
        p = {"y": [u, level, w], "x": [level, u, w], "z": [u, w, level]}[axis]
        return add(p, c)

    lo, hi = -height / 2, height / 2
    s = Shape()
    for k in range(segments):
        a0, a1 = at(radius, k, lo), at(radius, k + 1, lo)
        b0, b1 = at(top_radius, k, hi), at(top_radius, k + 1, hi)
        s.tri(at(0, 0, lo), a0, a1)
        if top_radius > 0:
            s.quad(a0, a1, b1, b0)
            s.tri(at(0, 0, hi), b0, b1)
        else:
            s.tri(a0, a1, b0)
    return s.outward(c)


def sphere_points(c, radius, squash, ring_step, segments):
    """The corner (ring i, segment j) of a low-poly sphere about c, ring i at i * ring_step from the top."""
    def p(i, j):
        th = ring_step * i
        ph = 2 * math.pi * j / segments
        return add(c, [radius * math.sin(th) * math.cos(ph), radius * math.cos(th) * squash,
                       radius * math.sin(th) * math.sin(ph)])
    return p


def ball(radius, centre=(0, 0, 0), rings=5, segments=8, squash=1.0):
    """A low-poly sphere (`squash` < 1 flattens it)."""
    c = list(centre)
    p = sphere_points(c, radius, squash, math.pi / rings, segments)
    s = Shape()
    for i in range(rings):
        for j in range(segments):
            a, b, cc, d = p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j)
            if i == 0:
                s.tri(a, cc, d)
            elif i == rings - 1:
                s.tri(a, b, d)
            else:
                s.quad(a, b, cc, d)
    return s.outward(c)


def dome(radius, centre=(0, 0, 0), rings=3, segments=10, squash=1.0):
    """The upper half of a sphere with a flat bottom at `centre`."""
    c = list(centre)
    p = sphere_points(c, radius, squash, (math.pi / 2) / rings, segments)
    s = Shape()
    for i in range(rings):
        for j in range(segments):
            a, b, cc, d = p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j)
            if i == 0:
                s.tri(a, cc, d)
            else:
                s.quad(a, b, cc, d)
    for j in range(segments):
        s.tri(c, p(rings, j), p(rings, j + 1))
    return s.outward(add(c, [0, radius * squash * 0.3, 0]))


def rock(radius, seed, centre=(0, 0, 0), flat=1.0):
    """An icosahedron with its corners pushed in and out: a chunky stone."""
    t = (1 + math.sqrt(5)) / 2
    verts = [norm(v) for v in ([-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t], [0, -1, -t],
                               [0, 1, -t], [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1])]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
             (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
             (8, 6, 7), (9, 8, 1)]
    rnd = random.Random(seed)
    c = list(centre)
    corners = []
    for v in verts:
        r = radius * (0.8 + 0.35 * rnd.random())
        corners.append(add(c, [v[0] * r, v[1] * r * flat, v[2] * r]))
    s = Shape()
    for a, b, cc in faces:
        s.tri(corners[a], corners[b], corners[cc])
    return s.outward(c)


def shapes(*parts):
    out = Shape()
    for p in parts:
        out.merge(p)
    return out


# ---------------------------------------------------------------- nodes, clips and the writer

class Node:
    def __init__(self, name, shape=None, colour=None, t=None, r=None, s=None, children=(), hidden=False):
        self.name, self.shape, self.colour = name, shape, colour
        self.t, self.r, self.s = t, r, s
        self.children = list(children)
        self.hidden = hidden


class Clip:
    def __init__(self, name, loop):
        self.name, self.loop, self.channels = name, loop, []

    def key(self, node, path, times, values):
        self.channels.append((node, path, times, values))
        return self


def r5(x):
    return round(x, 5) + 0.0


def write_gltf(file_name, roots, clips=(), palette=PALETTE):
    """The model's glTF text and its binary buffer (to be written beside it as NAME.bin)."""
    blob = bytearray()
    views, accessors, meshes, nodes, materials = [], [], [], [], []
    material_of = {}

    def view(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        v = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            v["target"] = target
        blob.extend(data)
        views.append(v)
        return len(views) - 1

    def floats(rows, kind, target=None, bounds=False):
        width = len(rows[0])
        data = struct.pack("<%df" % (len(rows) * width), *[c for row in rows for c in row])
        a = {"bufferView": view(data, target), "componentType": 5126, "count": len(rows), "type": kind}
        if bounds:  # required for positions and key times
            a["min"] = [r5(min(row[i] for row in rows)) for i in range(width)]
            a["max"] = [r5(max(row[i] for row in rows)) for i in range(width)]
        accessors.append(a)
        return len(accessors) - 1

    def material(colour_name):
        if colour_name not in material_of:
            materials.append({"name": colour_name, "pbrMetallicRoughness": {
                "baseColorFactor": linear(palette[colour_name]), "metallicFactor": 0.0, "roughnessFactor": 0.85}})
            material_of[colour_name] = len(materials) - 1
        return material_of[colour_name]

    def mesh(name, shape, colour_name):
        pos = [[r5(c) for c in p] for p in shape.positions]
        nor = [[r5(c) for c in n] for n in shape.normals]
        p = floats(pos, "VEC3", 34962, bounds=True)
        n = floats(nor, "VEC3", 34962)
        fmt = "<%dH" % len(shape.indices)
        i_view = view(struct.pack(fmt, *shape.indices), 34963)
        accessors.append({"bufferView": i_view, "componentType": 5123, "count": len(shape.indices), "type": "SCALAR"})
        meshes.append({"name": name, "primitives": [{"attributes": {"POSITION": p, "NORMAL": n},
                                                    "indices": len(accessors) - 1, "material": material(colour_name)}]})
        return len(meshes) - 1

    def emit(node):
        out = {"name": node.name}
        me = len(nodes)
        nodes.append(out)
        node.index = me
        if node.t:
            out["translation"] = [r5(c) for c in node.t]
        if node.r:
            out["rotation"] = [r5(c) for c in node.r]
        if node.s:
            out["scale"] = [r5(c) for c in node.s]
        if node.shape:
            out["mesh"] = mesh(node.name, node.shape, node.colour)
        if node.hidden:
            out["extras"] = {"active": False}
        kids = [emit(c) for c in node.children]
        if kids:
            out["children"] = kids
        return me

    scene_nodes = [emit(n) for n in roots]

    animations = []
    for clip in clips:
        samplers, channels = [], []
        for node, path, times, values in clip.channels:
            kind = "VEC4" if path == "rotation" else "VEC3"
            samplers.append({"input": floats([[r5(t)] for t in times], "SCALAR", bounds=True),
                             "output": floats([[r5(c) for c in v] for v in values], kind),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": node.index, "path": path}})
        anim = {"name": clip.name, "channels": channels, "samplers": samplers}
        if clip.loop:
            anim["extras"] = {"loop": True}
        animations.append(anim)

    doc = {
        "asset": {"version": "2.0", "generator": "Keldron tools/make_models.py"},
        "scene": 0,
        "scenes": [{"name": os.path.splitext(file_name)[0], "nodes": scene_nodes}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob), "uri": bin_name(file_name)}],
    }
    if animations:
        doc["animations"] = animations
    return json.dumps(doc, indent=1, sort_keys=False) + "\n", bytes(blob)


def bin_name(file_name):
    return os.path.splitext(file_name)[0] + ".bin"


# ---------------------------------------------------------------- equipment (shared by the worker and the stations)

def wheel(name, radius, width, centre, colour="tyre"):
    """A tyre on a light hub, turning about x at `centre`."""
    return Node(name, cylinder(radius, width, 10, axis="x"), colour, t=centre,
                children=[Node(name + "Hub", cylinder(radius * 0.45, width * 1.15, 8, axis="x"), "hub")])


def pile_of_rocks(name, centre, spread, count, seed, size=0.1, colour="rock"):
    rnd = random.Random(seed)
    parts = []
    for i in range(count):
        off = [(rnd.random() - 0.5) * spread[0], rnd.random() * spread[1], (rnd.random() - 0.5) * spread[2]]
        parts.append(rock(size * (0.8 + 0.5 * rnd.random()), seed * 100 + i, add(list(centre), off), flat=0.8))
    return Node(name, shapes(*parts), colour)


def wheelbarrow(name):
    """A red barrow of rocks pushed ahead: handles at the hands, wheel in front."""
    tray = box([0.62, 0.3, 0.72], [0, 0.6, 0.9], taper=1.25)
    return Node(name, tray, "tray", children=[
        pile_of_rocks("Rocks", [0, 0.72, 0.9], [0.45, 0.12, 0.5], 7, 3),
        Node("Handles", shapes(beam([0.26, 0.97, 0.22], [0.22, 0.55, 0.95], 0.05),
                               beam([-0.26, 0.97, 0.22], [-0.22, 0.55, 0.95], 0.05),
                               beam([0.2, 0.45, 0.7], [0.22, 0.0, 0.66], 0.05),
                               beam([-0.2, 0.45, 0.7], [-0.22, 0.0, 0.66], 0.05),
                               beam([0.1, 0.45, 1.15], [0.0, 0.2, 1.3], 0.04),
                               beam([-0.1, 0.45, 1.15], [0.0, 0.2, 1.3], 0.04)), "wood"),
        wheel("Wheel", 0.2, 0.1, [0, 0.2, 1.3]),
    ], hidden=True)


def asphalt_bucket(name):
    """A steel tub of hot asphalt held in both hands."""
    return Node(name, cylinder(0.24, 0.3, 12, centre=[0, 0.86, 0.36], top_radius=0.27), "bucket", children=[
        Node("Asphalt", cylinder(0.25, 0.03, 12, centre=[0, 1.02, 0.36]), "asphalt"),
        Node("Grips", shapes(box([0.06, 0.05, 0.1], [0.28, 0.95, 0.3]), box([0.06, 0.05, 0.1], [-0.28, 0.95, 0.3])), "tyre"),
    ], hidden=True)


def deck():
    """The plate the worker stands on behind a station machine (top at 0.3)."""
    return Node("Deck", box([0.8, 0.08, 0.5], [0, 0.26, -0.05]), "deck")


def handlebar():
    return Node("Handlebar", shapes(beam([0.3, 0.55, 0.55], [0.3, 1.32, 0.32], 0.05),
                                    beam([-0.3, 0.55, 0.55], [-0.3, 1.32, 0.32], 0.05),
                                    beam([-0.34, 1.32, 0.32], [0.34, 1.32, 0.32], 0.06)), "tyre")


def rock_spreader(name, hidden):
    """A walk-behind spreader: a hopper of rocks over four wheels and a spreading plate."""
    return Node(name, box([1.1, 0.3, 0.9], [0, 0.5, 0.75]), "machine", children=[
        deck(),
        Node("Hopper", box([0.8, 0.4, 0.6], [0, 0.85, 0.78], taper=1.3), "machine_dark"),
        pile_of_rocks("Rocks", [0, 1.04, 0.78], [0.7, 0.1, 0.55], 9, 5),
        Node("Plate", box([1.25, 0.06, 0.22], [0, 0.14, 1.3]), "deck"),
        handlebar(),
        wheel("WheelFL", 0.2, 0.12, [0.6, 0.2, 1.0]), wheel("WheelFR", 0.2, 0.12, [-0.6, 0.2, 1.0]),
        wheel("WheelBL", 0.2, 0.12, [0.6, 0.2, 0.35]), wheel("WheelBR", 0.2, 0.12, [-0.6, 0.2, 0.35]),
    ], hidden=hidden)


def asphalt_roller(name, hidden):
    """A ride-on roller: a heavy drum in front, an engine body, a sunshade over the deck."""
    return Node(name, box([1.0, 0.5, 0.8], [0, 0.6, 0.55], taper=0.9), "roller", children=[
        deck(),
        Node("Drum", cylinder(0.36, 1.2, 12, axis="x"), "drum", t=[0, 0.36, 1.35]),
        Node("Frame", shapes(box([0.06, 0.5, 0.55], [0.66, 0.5, 1.35]), box([0.06, 0.5, 0.55], [-0.66, 0.5, 1.35]),
                             box([1.38, 0.1, 0.2], [0, 0.8, 1.2])), "roller"),
        handlebar(),
        Node("Canopy", shapes(beam([0.42, 0.3, -0.28], [0.42, 2.2, -0.28], 0.06),
                              beam([-0.42, 0.3, -0.28], [-0.42, 2.2, -0.28], 0.06)), "tyre", children=[
            Node("Roof", box([1.1, 0.07, 1.0], [0, 2.24, 0.1]), "canopy")]),
        wheel("WheelL", 0.24, 0.16, [0.5, 0.24, -0.05]), wheel("WheelR", 0.24, 0.16, [-0.5, 0.24, -0.05]),
    ], hidden=hidden)


# ---------------------------------------------------------------- the worker

BODY_Y = 0.8    # hip height standing
DECK_Y = 1.1    # hip height standing on a station machine's deck


def worker_nodes():
    def limb(name, length, width, colour, end_name, end_shape, end_colour, t):
        return Node(name, box([width, length, width], [0, -length / 2, 0]), colour, t=t,
                    children=[Node(end_name, end_shape, end_colour, t=[0, -length, 0])])

    head = Node("Head", ball(0.23, [0, 0.21, 0.0], rings=5, segments=10), "skin", t=[0, 0.48, 0], children=[
        Node("Helmet", shapes(dome(0.245, [0, 0.27, -0.01], rings=3, segments=10, squash=0.85),
                              cylinder(0.285, 0.035, 12, centre=[0, 0.28, 0.03])), "helmet"),
        Node("Face", shapes(box([0.05, 0.07, 0.03], [0.08, 0.2, 0.215]), box([0.05, 0.07, 0.03], [-0.08, 0.2, 0.215]),
                            box([0.12, 0.025, 0.03], [0, 0.1, 0.21])), "eyes"),
    ])
    torso = Node("Torso", box([0.44, 0.48, 0.28], [0, 0.24, 0], taper=0.9), "shirt", t=[0, 0.06, 0], children=[
        Node("Stripes", shapes(box([0.45, 0.05, 0.29], [0, 0.14, 0]), box([0.43, 0.05, 0.285], [0, 0.32, 0])), "stripe"),
        head,
        limb("ArmL", 0.3, 0.12, "shirt", "HandL", ball(0.07, [0, -0.04, 0], rings=3, segments=6), "skin", [0.29, 0.42, 0]),
        limb("ArmR", 0.3, 0.12, "shirt", "HandR", ball(0.07, [0, -0.04, 0], rings=3, segments=6), "skin", [-0.29, 0.42, 0]),
    ])
    boot = box([0.17, 0.12, 0.27], [0, -0.06, 0.04])
    body = Node("Body", box([0.38, 0.16, 0.24], [0, 0.0, 0]), "trousers", t=[0, BODY_Y, 0], children=[
        torso,
        limb("LegL", 0.62, 0.15, "trousers", "BootL", boot, "boots", [0.1, -0.06, 0]),
        limb("LegR", 0.62, 0.15, "trousers", "BootR", boot, "boots", [-0.1, -0.06, 0]),
    ])
    groups = [wheelbarrow("RockCarry"), asphalt_bucket("AsphaltCarry"),
              rock_spreader("RockStation", True), asphalt_roller("AsphaltStation", True)]
    return [body] + groups, body


def find(nodes, name):
    for n in nodes:
        if n.name == name:
            return n
        hit = find(n.children, name)
        if hit:
            return hit
    return None


def pose_clip(name, loop, roots, times, body_y, body_pitch, arm_l, arm_r, leg_l, leg_r):
    """A clip keying the same body channels at the same times: switching clips leaves nothing behind."""
    c = Clip(name, loop)
    c.key(find(roots, "Body"), "translation", times, [[0, y, 0] for y in body_y])
    c.key(find(roots, "Body"), "rotation", times, [pitch(a) for a in body_pitch])
    for node, angles in (("ArmL", arm_l), ("ArmR", arm_r), ("LegL", leg_l), ("LegR", leg_r)):
        c.key(find(roots, node), "rotation", times, [pitch(a) for a in angles])
    return c


def spin(times):
    """Rotation keys rolling a wheel forward about x, one turn over the keys (a quarter turn a key)."""
    return [pitch(360.0 * i / (len(times) - 1)) for i in range(len(times))]


def worker_clips(roots):
    run_t = [0.0, 0.15, 0.3, 0.45, 0.6]
    idle_t = [0.0, 1.0, 2.0]
    swing = [-35, 0, 35, 0, -35]
    back = [35, 0, -35, 0, 35]
    bob = [BODY_Y, BODY_Y + 0.06, BODY_Y, BODY_Y + 0.06, BODY_Y]
    clips = [
        pose_clip("idle", True, roots, idle_t, [BODY_Y, BODY_Y - 0.012, BODY_Y], [0, 2, 0],
                  [0, -5, 0], [0, -5, 0], [0, 0, 0], [0, 0, 0]),
        pose_clip("run", True, roots, run_t, bob, [8] * 5, [40, 0, -40, 0, 40], [-40, 0, 40, 0, -40], swing, back),
        pose_clip("carry_idle", True, roots, idle_t, [BODY_Y, BODY_Y - 0.012, BODY_Y], [3, 4, 3],
                  [-35, -37, -35], [-35, -37, -35], [0, 0, 0], [0, 0, 0]),
        pose_clip("carry_run", True, roots, run_t, [BODY_Y, BODY_Y + 0.04, BODY_Y, BODY_Y + 0.04, BODY_Y], [6] * 5,
                  [-35, -33, -35, -33, -35], [-35, -33, -35, -33, -35], swing, back),
        pose_clip("ride_idle", True, roots, idle_t, [DECK_Y, DECK_Y - 0.008, DECK_Y], [4, 5, 4],
                  [-50, -52, -50], [-50, -52, -50], [0, 0, 0], [0, 0, 0]),
        pose_clip("ride_run", True, roots, run_t, [DECK_Y, DECK_Y + 0.015, DECK_Y, DECK_Y + 0.015, DECK_Y], [6] * 5,
                  [-50, -48, -50, -48, -50], [-50, -48, -50, -48, -50], [0, -4, 0, -4, 0], [0, 4, 0, 4, 0]),
        # From standing to the deck of a station machine: crouch, leap with arms up, land holding the bar.
        pose_clip("jump", False, roots, [0.0, 0.08, 0.25, 0.4, 0.5],
                  [BODY_Y, BODY_Y - 0.1, DECK_Y + 0.35, DECK_Y - 0.04, DECK_Y], [0, 12, -5, 6, 4],
                  [0, 20, -140, -60, -50], [0, 20, -140, -60, -50], [0, -30, -60, -15, 0], [0, -30, -50, -15, 0]),
    ]
    wheel_t = [0.0, 0.15, 0.3, 0.45, 0.6]
    clips[3].key(find(find(roots, "RockCarry").children, "Wheel"), "rotation", wheel_t, spin(wheel_t))
    drum = find(find(roots, "AsphaltStation").children, "Drum")
    clips[5].key(drum, "rotation", wheel_t, spin(wheel_t))
    for name in ("WheelFL", "WheelFR", "WheelBL", "WheelBR"):
        clips[5].key(find(find(roots, "RockStation").children, name), "rotation", wheel_t, spin(wheel_t))
    return clips


def worker(palette):
    roots, _ = worker_nodes()
    return roots, worker_clips(roots), palette


# ---------------------------------------------------------------- pieces and props

def rock_chunk():
    return [Node("Chunk", shapes(rock(0.14, 11), rock(0.07, 12, [0.08, 0.06, 0.02])), "rock_light")], []


def asphalt_chunk():
    return [Node("Chunk", rock(0.13, 21, flat=0.7), "asphalt")], []


def rock_pile():
    return [Node("Pile", dome(1.2, rings=3, segments=12, squash=0.35), "mound", children=[
        pile_of_rocks("Rocks", [0, 0.1, 0], [1.6, 0.3, 1.6], 18, 31, size=0.16),
        pile_of_rocks("Boulders", [0, 0.25, 0], [0.8, 0.2, 0.8], 5, 32, size=0.26, colour="rock_light"),
    ])], []


def asphalt_pile():
    return [Node("Pile", dome(1.2, rings=3, segments=12, squash=0.4), "tar_mound", children=[
        pile_of_rocks("Lumps", [0, 0.12, 0], [1.5, 0.3, 1.5], 14, 41, size=0.15, colour="asphalt"),
    ])], []


def station_booth():
    """A little kiosk: cream walls, an open counter at the front, a red gable roof and a sign."""
    roof = Shape()
    a, b, c, d = [-1.1, 2.2, -1.0], [1.1, 2.2, -1.0], [1.1, 2.2, 1.1], [-1.1, 2.2, 1.1]
    ra, rb = [-1.1, 2.8, 0.05], [1.1, 2.8, 0.05]
    roof.quad(d, c, rb, ra)
    roof.quad(b, a, ra, rb)
    roof.tri(a, d, ra)
    roof.tri(c, b, rb)
    roof.quad(a, b, c, d)
    roof.outward([0, 2.4, 0.05])
    return [Node("Booth", shapes(box([1.8, 2.2, 0.12], [0, 1.1, -0.84]), box([0.12, 2.2, 1.8], [0.84, 1.1, 0]),
                                 box([0.12, 2.2, 1.8], [-0.84, 1.1, 0]), box([1.8, 0.9, 0.12], [0, 0.45, 0.84]),
                                 box([1.8, 0.3, 0.12], [0, 2.05, 0.84])), "wall", children=[
        Node("Counter", box([1.9, 0.08, 0.4], [0, 0.94, 0.9]), "counter"),
        Node("Roof", roof, "roof"),
        Node("Sign", box([1.0, 0.35, 0.06], [0, 2.45, 0.62]), "sign"),
        Node("Floor", box([1.9, 0.08, 1.9], [0, 0.04, 0]), "deck"),
    ])], []


def house():
    """A small town house, 4 x 4 with its door to +z: cream walls, a gable roof over the door's axis,
    a door, four windows and a chimney. Levels recolour "House" (walls) and "House/Roof"."""
    w, d, h, top = 2.0, 2.0, 2.6, 3.9
    roof = Shape()
    a, b, c, e = [-w - 0.25, h, -d - 0.25], [w + 0.25, h, -d - 0.25], [w + 0.25, h, d + 0.25], [-w - 0.25, h, d + 0.25]
    ra, rb = [0, top, -d - 0.25], [0, top, d + 0.25]
    roof.quad(a, e, rb, ra)
    roof.quad(c, b, ra, rb)
    roof.tri(b, a, ra)
    roof.tri(e, c, rb)
    roof.quad(a, b, c, e)
    roof.outward([0, h + 0.5, 0])
    gables = Shape()
    gables.tri([-w, h, d], [w, h, d], [0, top - 0.2, d])
    gables.tri([w, h, -d], [-w, h, -d], [0, top - 0.2, -d])
    gables.outward([0, h + 0.4, 0])
    windows = shapes(*[box([0.8, 0.8, 0.06], [x, 1.5, z]) for x in (-1.1, 1.1) for z in (d + 0.01, -d - 0.01)])
    return [Node("House", shapes(box([2 * w, h, 2 * d], [0, h / 2, 0]), gables), "wall", children=[
        Node("Roof", roof, "roof"),
        Node("Door", box([0.8, 1.5, 0.08], [0, 0.75, d + 0.02]), "counter"),
        Node("Windows", windows, "sign"),
        Node("Chimney", box([0.45, 1.0, 0.45], [1.0, top - 0.3, -0.8]), "board_red"),
    ])], []


def cone():
    return [Node("Cone", shapes(box([0.44, 0.05, 0.44], [0, 0.025, 0]),
                                cylinder(0.17, 0.66, 10, centre=[0, 0.38, 0], top_radius=0.035)), "cone", children=[
        Node("Band", cylinder(0.125, 0.1, 10, centre=[0, 0.42, 0], top_radius=0.108), "cone_band")])], []


def barrier():
    boards = [box([0.32, 0.22, 0.05], [-0.8 + 0.32 * i + 0.16, 0.85, 0]) for i in range(5)]
    red = shapes(*[b for i, b in enumerate(boards) if i % 2 == 0])
    white = shapes(*[b for i, b in enumerate(boards) if i % 2 == 1])
    legs = shapes(beam([-0.7, 0.0, 0.2], [-0.7, 0.95, 0.0], 0.06), beam([-0.7, 0.0, -0.2], [-0.7, 0.95, 0.0], 0.06),
                  beam([0.7, 0.0, 0.2], [0.7, 0.95, 0.0], 0.06), beam([0.7, 0.0, -0.2], [0.7, 0.95, 0.0], 0.06))
    return [Node("Barrier", legs, "wood", children=[Node("Red", red, "board_red"), Node("White", white, "board_white")])], []


def money():
    """A bundle of notes with a paper band; "spin" turns it slowly in place."""
    bundle = Node("Bundle", shapes(*[box([0.36, 0.04, 0.18], [0, 0.02 + 0.045 * i, 0]) for i in range(3)]), "bill",
                  t=[0, 0.2, 0], children=[Node("Band", box([0.08, 0.145, 0.19], [0, 0.07, 0]), "band")])
    times = [0.0, 0.5, 1.0, 1.5, 2.0]
    clip = Clip("spin", True).key(bundle, "rotation", times, [yaw(90.0 * i) for i in range(5)])
    clip.key(bundle, "translation", times, [[0, 0.2 + 0.05 * math.sin(math.pi * i / 2), 0] for i in range(5)])
    return [bundle], [clip]


def tree():
    return [Node("Tree", cylinder(0.12, 1.0, 7, centre=[0, 0.5, 0], top_radius=0.08), "trunk", children=[
        Node("Crown", shapes(rock(0.7, 51, [0, 1.5, 0]), rock(0.5, 52, [0.25, 2.0, 0.1])), "leaves"),
        Node("Top", rock(0.35, 53, [-0.15, 2.35, -0.05]), "leaves_light"),
    ])], []


def single(fn, *args):
    def make():
        return [fn(*args)], []
    return make


MODELS = {
    "worker.gltf": lambda: worker(PALETTE),
    "worker_helper.gltf": lambda: worker(HELPER_PALETTE),
    "rock_spreader.gltf": single(rock_spreader, "RockSpreader", False),
    "asphalt_roller.gltf": single(asphalt_roller, "AsphaltRoller", False),
    "rock_chunk.gltf": rock_chunk,
    "asphalt_chunk.gltf": asphalt_chunk,
    "rock_pile.gltf": rock_pile,
    "asphalt_pile.gltf": asphalt_pile,
    "station_booth.gltf": station_booth,
    "cone.gltf": cone,
    "barrier.gltf": barrier,
    "money.gltf": money,
    "tree.gltf": tree,
    "house.gltf": house,
}


def main(argv):
    check = "--check" in argv
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for file_name, make in MODELS.items():
        made = make()
        roots, clips = made[0], made[1]
        palette = made[2] if len(made) > 2 else PALETTE
        text, blob = write_gltf(file_name, roots, clips, palette)
        path = os.path.join(OUT, file_name)
        bin_path = os.path.join(OUT, bin_name(file_name))
        if check:
            old = open(path).read() if os.path.exists(path) else None
            old_blob = open(bin_path, "rb").read() if os.path.exists(bin_path) else None
            if old != text or old_blob != blob:
                stale.append(file_name)
            continue
        with open(path, "w") as f:
            f.write(text)
        with open(bin_path, "wb") as f:
            f.write(blob)
        print("wrote", os.path.relpath(path), "and", os.path.relpath(bin_path))
    if stale:
        print("out of date:", " ".join(stale), "(run python3 tools/make_models.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
