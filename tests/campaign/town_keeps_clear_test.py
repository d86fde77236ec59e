#!/usr/bin/env python3
"""Every road of the campaign, read from its level file: no house or tree of its town stands on a
street, a pavement or a depot, nor hides any of them from the camera; no house stands in the yard
(its own trees stand in its far corners, by the hedge); and nothing of the town hides the worker's
start, a piece of money, a station, a holder, a material source or the shop.

The camera follows the worker at the offset the level gives it, so a thing h tall hides the ground
for h * (its offset back) / (its offset up) beyond it, up the screen. The cones and barriers that
close a dead end stand on its street by design, past its last block; they are low and only have to
keep out of the way of what the road shows.

  tests/campaign/town_keeps_clear_test.py [CAMPAIGN]   (assets/campaign.json by default)
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOUSE_TOP = 4.1            # the house model's chimney
TREE_TOP = 2.7             # the tree model's crown at scale 1
TREE_HALF = 0.8            # its crown's reach at scale 1
LOW_TOP = 1.0              # cones and barriers
WORKER_HALF = 0.5          # how far round a walk or a place the worker's body reaches
SHOWN = ("Money", "Rock station", "Asphalt station", "Asphalt holder", "Material source", "Shop trigger",
         "Depot source", "Depot holder")


def box_of(obj, size):
    """World box (min x, max x, min z, max z) of a box `size` centred on `obj`, turned by its yaw."""
    x, _, z = obj.get("position", [0, 0, 0])
    sx, sz = size[0], size[2]
    if round(obj.get("rotation", [0, 0, 0])[1]) % 180 == 90:
        sx, sz = sz, sx
    return x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2


def overlap(a, b, grow=0.0):
    return a[0] < b[1] + grow and b[0] - grow < a[1] and a[2] < b[3] + grow and b[2] - grow < a[3]


def mesh_size(obj):
    for c in obj.get("components", []):
        if c["type"] == "MeshHolder":
            return c["mesh"]["size"]
    return None


def walks(objects):
    """The streets' walks, and each depot's inside (the box round its walls and gate)."""
    out = [box_of(o, mesh_size(o)) for o in objects if o.get("name", "").startswith("Street walk")]
    depots = {}
    for o in objects:
        name = o.get("name", "")
        if name.startswith("Depot") and (" wall " in name or name.endswith(" gate")):
            key = name.split(" wall ")[0].replace(" gate", "")
            size = next(c["size"] for c in o["components"] if c["type"] == "BoxCollider")
            depots.setdefault(key, []).append(box_of(o, size))
    for boxes in depots.values():
        out.append((min(b[0] for b in boxes), max(b[1] for b in boxes),
                    min(b[2] for b in boxes), max(b[3] for b in boxes)))
    return out


def town(objects):
    """(name, footprint, height, low) of every house, tree, cone and barrier of the scenery."""
    scenery = next(o for o in objects if o.get("name") == "Scenery")["children"]
    out = []
    for o in scenery:
        name, at = o.get("name", ""), o.get("position")
        if name.startswith("House"):
            out.append((name, box_of(o, [4.5, 0, 4.5]), HOUSE_TOP, False))
        elif name.startswith("Tree"):
            s = o.get("scale", [1])[0]
            out.append((name, box_of(o, [2 * TREE_HALF * s, 0, 2 * TREE_HALF * s]), TREE_TOP * s, False))
        elif name.startswith("Cone") or name.startswith("Barrier"):
            out.append((name, (at[0] - 0.8, at[0] + 0.8, at[2] - 0.8, at[2] + 0.8), LOW_TOP, True))
    return out


def problems(level_path):
    with open(level_path) as f:
        objects = json.load(f)["objects"]
    camera = next(o for o in objects if o.get("tag") == "MainCamera")["position"]
    worker = next(o for o in objects if o.get("name") == "Worker")
    start = worker.get("position", [0, 0, 0])
    back = (camera[0] - start[0]) / (camera[1] - start[1])
    places = [("the worker's start", start)] + [(o["name"], o["position"]) for o in objects
                                                if o.get("name", "").startswith(SHOWN) and "position" in o]
    ways = walks(objects)
    yard = next(box_of(o, mesh_size(o)) for o in objects if o.get("name") == "Yard walk")
    out = []
    for name, (x0, x1, z0, z1), top, low in town(objects):
        shade = (x0 - back * top, x1, z0, z1)
        in_yard = overlap((x0, x1, z0, z1), yard)
        if in_yard and name.startswith("House"):
            out.append("%s stands in the yard" % name)
        if not low and not in_yard:
            for w in ways:
                if overlap(shade, w, WORKER_HALF):
                    out.append("%s stands on or hides the walk %s" % (name, [round(v, 1) for v in w]))
                    break
        for what, (px, _, pz) in places:
            if overlap(shade, (px, px, pz, pz), 2 * WORKER_HALF):
                out.append("%s stands on or hides %s at (%.1f, %.1f)" % (name, what, px, pz))
    return out


def main(argv):
    campaign = argv[0] if argv else os.path.join(ROOT, "assets", "campaign.json")
    with open(campaign) as f:
        roads = json.load(f)["roads"]
    failed = 0
    for n, road in enumerate(roads, 1):
        found = problems(os.path.join(os.path.dirname(campaign), road["level"]))
        for p in found:
            print("road %d (%s): %s" % (n, road["level"], p))
        failed += bool(found)
    print("town: %d of %d roads keep their walks and pieces in view" % (len(roads) - failed, len(roads)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
