#!/usr/bin/env python3
"""Draws a model of assets/models/ into a PNG, for a look at it without the game.

    python3 tools/preview_model.py assets/models/worker.gltf out.png
    python3 tools/preview_model.py assets/models/worker.gltf out.png --show RockCarry --clip carry_run --time 0.15

Plain Python 3: reads the buffers written by tools/make_models.py (the .bin beside the .gltf, or
one embedded in the file), poses the nodes (hidden
ones stay hidden unless named with --show; --clip and --time pose them from a clip), and fills
the triangles with a simple light, seen from the front right and a little above.
"""

import argparse
import base64
import json
import math
import os
import struct
import zlib


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


def qrot(q, v):
    x, y, z, w = q
    p = qmul(qmul(q, [v[0], v[1], v[2], 0.0]), [-x, -y, -z, w])
    return p[:3]


def slerp(a, b, t):
    d = sum(x * y for x, y in zip(a, b))
    if d < 0:
        b, d = [-x for x in b], -d
    if d > 0.9995:
        r = [x + (y - x) * t for x, y in zip(a, b)]
    else:
        th = math.acos(d)
        s = math.sin(th)
        r = [x * math.sin((1 - t) * th) / s + y * math.sin(t * th) / s for x, y in zip(a, b)]
    n = math.sqrt(sum(x * x for x in r))
    return [x / n for x in r]


class Model:
    def __init__(self, path):
        self.doc = json.load(open(path))
        uri = self.doc["buffers"][0]["uri"]
        if uri.startswith("data:"):
            self.blob = base64.b64decode(uri.split(",", 1)[1])
        else:
            with open(os.path.join(os.path.dirname(os.path.abspath(path)), uri), "rb") as f:
                self.blob = f.read()

    def read(self, index):
        a = self.doc["accessors"][index]
        v = self.doc["bufferViews"][a["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
        fmt = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}[a["componentType"]]
        start = v.get("byteOffset", 0) + a.get("byteOffset", 0)
        count = a["count"] * width
        values = struct.unpack_from("<%d%s" % (count, fmt), self.blob, start)
        return [list(values[i:i + width]) for i in range(0, count, width)] if width > 1 else list(values)


def sample(model, sampler, time):
    times = model.read(sampler["input"])
    values = model.read(sampler["output"])
    if time <= times[0]:
        return values[0]
    if time >= times[-1]:
        return values[-1]
    k = next(i for i, t in enumerate(times) if t > time)
    f = (time - times[k - 1]) / (times[k] - times[k - 1])
    a, b = values[k - 1], values[k]
    return slerp(a, b, f) if len(a) == 4 else [x + (y - x) * f for x, y in zip(a, b)]


def triangles(model, show, clip, time):
    doc = model.doc
    pose = {}
    if clip:
        anim = next(a for a in doc.get("animations", []) if a["name"] == clip)
        for ch in anim["channels"]:
            pose[(ch["target"]["node"], ch["target"]["path"])] = sample(model, anim["samplers"][ch["sampler"]], time)
    out = []

    def visit(index, parent_t, parent_r, parent_s):
        node = doc["nodes"][index]
        if node.get("extras", {}).get("active", True) is False and node["name"] not in show:
            return
        t = pose.get((index, "translation"), node.get("translation", [0, 0, 0]))
        r = pose.get((index, "rotation"), node.get("rotation", [0, 0, 0, 1]))
        s = pose.get((index, "scale"), node.get("scale", [1, 1, 1]))
        wt = [a + b for a, b in zip(parent_t, qrot(parent_r, [x * y for x, y in zip(t, parent_s)]))]
        wr = qmul(parent_r, r)
        ws = [x * y for x, y in zip(parent_s, s)]
        if "mesh" in node:
            for prim in doc["meshes"][node["mesh"]]["primitives"]:
                pos = model.read(prim["attributes"]["POSITION"])
                idx = model.read(prim["indices"])
                colour = doc["materials"][prim["material"]]["pbrMetallicRoughness"]["baseColorFactor"]
                world = [[a + b for a, b in zip(wt, qrot(wr, [p[0] * ws[0], p[1] * ws[1], p[2] * ws[2]]))] for p in pos]
                for i in range(0, len(idx), 3):
                    out.append((world[idx[i]], world[idx[i + 1]], world[idx[i + 2]], colour))
        for c in node.get("children", []):
            visit(c, wt, wr, ws)

    for root in doc["scenes"][doc.get("scene", 0)]["nodes"]:
        visit(root, [0, 0, 0], [0, 0, 0, 1], [1, 1, 1])
    return out


def render(tris, size):
    # Camera in front of the model (+z), to its right and above, looking at the model's middle.
    xs = [p[i] for t in tris for p in t[:3] for i in range(3)]
    lo = [min(p[i] for t in tris for p in t[:3]) for i in range(3)]
    hi = [max(p[i] for t in tris for p in t[:3]) for i in range(3)]
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    radius = max(b - a for a, b in zip(lo, hi)) * 0.75 + 1e-6
    del xs
    yaw, pitch = math.radians(35), math.radians(20)
    fwd = [-math.sin(yaw) * math.cos(pitch), -math.sin(pitch), -math.cos(yaw) * math.cos(pitch)]
    right = [math.cos(yaw), 0, -math.sin(yaw)]
    up = [right[1] * fwd[2] - right[2] * fwd[1], right[2] * fwd[0] - right[0] * fwd[2], right[0] * fwd[1] - right[1] * fwd[0]]
    light = [0.4, 0.8, 0.45]
    n = math.sqrt(sum(x * x for x in light))
    light = [x / n for x in light]
    w = h = size
    depth = [[1e9] * w for _ in range(h)]
    image = [[(0.93, 0.9, 0.85)] * w for _ in range(h)]

    def project(p):
        d = [a - b for a, b in zip(p, centre)]
        x = sum(a * b for a, b in zip(d, right)) / radius
        y = sum(a * b for a, b in zip(d, up)) / radius
        z = sum(a * b for a, b in zip(d, fwd))
        return ((x * 0.5 + 0.5) * w, (0.5 - y * 0.5) * h, z)

    for a, b, c, colour in tris:
        e1 = [q - p for p, q in zip(a, b)]
        e2 = [q - p for p, q in zip(a, c)]
        nrm = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        ln = math.sqrt(sum(x * x for x in nrm))
        if ln == 0:
            continue
        nrm = [x / ln for x in nrm]
        if sum(x * y for x, y in zip(nrm, fwd)) > 0:
            continue  # back face
        shade = 0.45 + 0.55 * max(0.0, sum(x * y for x, y in zip(nrm, light)))
        col = tuple(min(1.0, (ch ** (1 / 2.2)) * shade) for ch in colour[:3])
        pa, pb, pc = project(a), project(b), project(c)
        minx, maxx = max(0, int(min(pa[0], pb[0], pc[0]))), min(w - 1, int(max(pa[0], pb[0], pc[0])) + 1)
        miny, maxy = max(0, int(min(pa[1], pb[1], pc[1]))), min(h - 1, int(max(pa[1], pb[1], pc[1])) + 1)
        area = (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0])
        if area == 0:
            continue
        for y in range(miny, maxy + 1):
            for x in range(minx, maxx + 1):
                px, py = x + 0.5, y + 0.5
                w0 = ((pb[0] - px) * (pc[1] - py) - (pb[1] - py) * (pc[0] - px)) / area
                w1 = ((pc[0] - px) * (pa[1] - py) - (pc[1] - py) * (pa[0] - px)) / area
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * pa[2] + w1 * pb[2] + w2 * pc[2]
                if z < depth[y][x]:
                    depth[y][x] = z
                    image[y][x] = col
    return image


def write_png(path, image):
    h, w = len(image), len(image[0])
    raw = b"".join(b"\x00" + bytes(int(c * 255) for px in row for c in px) for row in image)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("model")
    p.add_argument("png")
    p.add_argument("--show", action="append", default=[], help="a hidden node to show (repeatable)")
    p.add_argument("--clip", help="pose from this clip (its short name, \"run\")")
    p.add_argument("--time", type=float, default=0.0, help="seconds into the clip")
    p.add_argument("--size", type=int, default=360)
    a = p.parse_args()
    write_png(a.png, render(triangles(Model(a.model), set(a.show), a.clip, a.time), a.size))


if __name__ == "__main__":
    main()
