#!/usr/bin/env python3
"""Writes assets/levels/road.json, the game's default level: a street through a small town.

The street runs up the screen (towards -x) from the yard where the worker starts: the material
source, the rock station, the asphalt station behind its unlock holder and the shop booth. Four
unions of road blocks (3, 4, 4 and 5) lie one after the other along the street, houses stand on
both sides, money lies along the way, and a record mover rides out along the right-hand pavement.
Halfway up, a gate on the left closes the depot: a second material source for the far unions,
opened by the second unlock holder, so refills there are a short trip instead of a walk back to
the yard. Both helper bots wait in the yard to be hired on the shop panel.

Everything repeated is a prefab (assets/prefabs/: the block and its stages, the stations, the
material source, the holders, the money items, the bots, the worker), made by
tools/make_economy_level.py; this script only places them.

Layout (world units, y up): the worker starts at the origin; the camera follows it from +x,
looking along -x, so screen up is world -x and screen right is world +z.

Run from the project root: tools/make_road_level.py
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_economy_level as el  # noqa: E402
import make_worker_level as wl  # noqa: E402

ROOT = wl.ROOT
LEVEL = os.path.join(ROOT, "assets", "levels", "road.json")

UNIONS = [3, 4, 4, 5]         # blocks per union, in repair order
BLOCK_STEP = 5.0              # block centres along the street: 4 wide, 1 apart (more than a brush)
UNION_GAP = 1.5               # and this much more between unions
FIRST_BLOCK_X = -8.0
WORKER_PRICE_ONE = 130        # counted texels one piece of the worker's heap pays for
STREET_HALF = 7.0             # the street between the house rows, z in [-7, 7]
HOUSE_Z = 10.5                # house centres, either side of the street
HEDGE_Z = 16.5                # the hedges behind the houses, round the depot and the yard
YARD_END = 17.0               # the hedge behind the yard
DEPOT = [-58.0, 0.0, -12.5]   # the second material source, behind its gate on the left
DEPOT_HOLDER = [-58.0, 0.0, -5.6]
DEPOT_PRICE = 100
DEPOT_RATE = 40
ASPHALT_PRICE = 60
ASPHALT_RATE = 30
YARD_MONEY = [([2.0, 0.0, 1.5], 30), ([4.0, 0.0, 2.2], 30), ([6.0, 0.0, 2.9], 30), ([0.0, 0.0, -3.0], 30),
              ([-2.5, 0.0, 3.5], 30)]
STREET_MONEY_Z = 4.6          # clear of the blocks (z in [-2, 2]) and of a brush painting their edge
WALLS = [(0.98, 0.9, 0.76), (0.95, 0.8, 0.66), (0.85, 0.9, 0.8), (0.93, 0.86, 0.95), (0.99, 0.95, 0.85)]
ROOFS = [(0.85, 0.35, 0.23), (0.45, 0.52, 0.7), (0.55, 0.35, 0.25), (0.8, 0.5, 0.2), (0.4, 0.6, 0.45)]


def block_xs():
    """Centre x of every block, union by union."""
    out, x = [], FIRST_BLOCK_X
    for count in UNIONS:
        xs = []
        for _ in range(count):
            xs.append(x)
            x -= BLOCK_STEP
        out.append(xs)
        x -= UNION_GAP
    return out


STREET_END = block_xs()[-1][-1] - 6.0


def block(name, bid, x):
    b = el.block(name, bid, x, 0.0)
    # Kerbs along the street's sides only: the blocks read as one road, tile after tile.
    zb = b["overrides"][""]["ZUB_Block"]
    for k in wl.KERBS:
        keep = k in ("Y_UP", "Y_DOWN")
        zb[k] = keep
        b["overrides"]["Pieces/" + k] = {"active": keep, "MeshRenderer": wl.NO_SHADOW}
    return b


def road():
    unions = []
    for u, xs in enumerate(block_xs()):
        letter = "ABCD"[u]
        unions.append({"name": "Union %d" % (u + 1), "id": "union_%d" % (u + 1), "active": False,
                       "components": [{"type": "ZUB_BlockUnion"}],
                       "children": [block("%s%d" % (letter, i + 1), "%s%d" % (letter.lower(), i + 1), x)
                                    for i, x in enumerate(xs)]})
    return {"name": "Road", "id": "repair",
            "components": [{"type": "ZUB_Repair", "_WIN_OPEN": ["@win_banner", "@confetti"],
                            "_BLOCKS": ["@union_%d" % (u + 1) for u in range(len(UNIONS))]}],
            "children": unions}


def block_ids():
    return ["%s%d" % ("abcd"[u], i + 1) for u, xs in enumerate(block_xs()) for i in range(len(xs))]


def world():
    objs = el.world()
    for o in objs:
        if o["name"] == "Ground":
            # The ground the worker stands on; the navigation mesh is the street and the yard alone.
            length = 20.0 - STREET_END
            o["position"] = [(20.0 + STREET_END) / 2, -0.5, 0]
            o["components"] = [{"type": "BoxCollider", "size": [length, 1, 50]}, {"type": "ZUB_Ground"}] + \
                wl.hidden_box([length, 1, 50])
        if o["name"] == "Asphalt holder":
            o["overrides"][""]["ZUB_Holder"].update({"_NUM_NEED": ASPHALT_PRICE, "_NUM_PER_SECOND": ASPHALT_RATE})
    street = 14.0 - STREET_END
    objs += [
        {"name": "Street walk", "position": [(14.0 + STREET_END) / 2, -0.5, 0],
         "components": [{"type": "NavWalkable"}] + wl.hidden_box([street, 1, 2 * STREET_HALF])},
        {"name": "Yard walk", "position": [5.0, -0.5, 0],
         "components": [{"type": "NavWalkable"}] + wl.hidden_box([20, 1, 28])},
    ]
    return objs


def depot():
    """The second material source behind a gate; its holder opens the gate and shows the source."""
    gate_z = DEPOT[2] + 3.4
    gate = {"name": "Depot gate", "id": "depot_gate", "position": [DEPOT[0], 0, gate_z], "components": [
        {"type": "BoxCollider", "size": [7, 2, 0.4], "center": [0, 1, 0]}],
        "children": [{"model": "../models/barrier.gltf", "name": "Barrier %d" % (i + 1), "position": [dx, 0, 0],
                      "overrides": {n: {"MeshRenderer": wl.NO_SHADOW} for n in ("Barrier", "Barrier/Red", "Barrier/White")}}
                     for i, dx in enumerate((-2.6, -0.9, 0.9, 2.6))]}
    # The yard behind the gate: walls on three sides keep the worker on the street until it opens.
    walls = [{"name": "Depot wall %d" % (i + 1), "position": p, "components": [
        {"type": "BoxCollider", "size": s, "center": [0, 0.6, 0]}, {"type": "NavObstacle"}] + wl.box(s, (0.78, 0.7, 0.62))}
        for i, (p, s) in enumerate([([DEPOT[0] - 3.7, 0, DEPOT[2] + 0.2], [0.4, 1.2, 6.8]),
                                    ([DEPOT[0] + 3.7, 0, DEPOT[2] + 0.2], [0.4, 1.2, 6.8]),
                                    ([DEPOT[0], 0, DEPOT[2] - 3.2], [7.8, 1.2, 0.4])])]
    source = {"prefab": "../prefabs/material_source.json", "name": "Depot source", "id": "depot_source",
              "position": DEPOT, "active": False}
    holder = {"prefab": "../prefabs/holder.json", "name": "Depot holder", "position": DEPOT_HOLDER,
              "overrides": {"": {"ZUB_Holder": {"_SAVE_NAME": "HOLDER_DEPOT", "_NUM_NEED": DEPOT_PRICE,
                                                "_NUM_PER_SECOND": DEPOT_RATE, "_TO_BORN": ["@depot_source"],
                                                "_TO_DIE": ["@depot_gate"]}}}}
    sign = {"name": "Depot sign", "position": [DEPOT[0], 3.3, DEPOT_HOLDER[2]],
            "components": [wl.text("Depot", 64)]}
    return [gate, source, holder, sign] + walls


def money():
    items = [{"prefab": "../prefabs/money_item.json", "name": "Money %d" % (i + 1), "position": p,
              "overrides": {"": {"ZUB_Stuf": {"_NUM": v}}}} for i, (p, v) in enumerate(YARD_MONEY)]
    # Along the street beside the later unions, alternating sides: worth a detour while painting.
    n = len(items)
    for u, xs in enumerate(block_xs()[1:]):
        for i, x in enumerate(xs[:-1]):
            side = 1 if (i + u) % 2 == 0 else -1
            n += 1
            items.append({"prefab": "../prefabs/money_item.json", "name": "Money %d" % n,
                          "position": [x - BLOCK_STEP / 2, 0.0, side * STREET_MONEY_Z],
                          "overrides": {"": {"ZUB_Stuf": {"_NUM": 40}}}})
    # A bundle that rides out along the right-hand pavement and leaves a money item where it stops.
    return items + el.record_mover([2.0, 0.0, 6.0], [[-6.0, 0.0, 6.0], [-28.0, 0.0, 6.0], [-28.0, 0.0, 5.2]],
                                   [270, 270, 180], [-28.0, 0.0, 4.8], {"": {"ZUB_Stuf": {"_NUM": 50}}})


def player():
    p = el.player()
    p["children"].append(celebration())
    for node in ("RockCarry", "AsphaltCarry", "RockStation", "AsphaltStation"):
        p["overrides"].setdefault("View/Model/" + node + "/Brush", {})["ZUB_Brush"] = {"_PRICE_ONE": WORKER_PRICE_ONE}
    return p


def progress_display():
    """The percentage of the stage being painted, under the money panel."""
    ids = block_ids()
    icon = lambda name, oid, rgb: {"name": name, "id": oid, "active": False, "components": [
        el.ui((0.5, 0.5), (110, 110), (-360, 0), target=False), wl.image((1, 0.97, 0.9), 55)],
        "children": [{"name": "Swatch", "components": [el.ui((0.5, 0.5), (84, 84), target=False), wl.image(rgb, 42)]}]}
    return {"name": "Progress display", "components": [
        el.ui((0.5, 1), (1080, 130), (0, -250), target=False),
        {"type": "ZUB_BrushProgress", "_TEXT": "@progress_text", "_OK": "@progress_ok", "_BACK": "@progress_back",
         "_PROGRESS": "@progress_bar", "_PART": "@progress_part",
         "_PROGRESS_LIST": [{"_SRC": "@%s_%s" % (b, stage), "_DST": "@%s_icon" % stage}
                            for b in ids for stage in ("rock", "asphalt")]}],
        "children": [
            {"name": "Back", "id": "progress_back", "active": False,
             "components": [el.ui((0.5, 0.5), (620, 84), (50, 0), target=False), wl.image((0.2, 0.14, 0.1, 0.55), 42)],
             "children": [
                 {"name": "Bar", "id": "progress_bar", "components": [
                     el.ui((0, 0), (-16, -16), (8, 0), pivot=(0, 0.5), target=False, stretch=(1, 1)),
                     dict(wl.image(wl.BUTTON, 34), fill=0)]},
                 el.label("Percent", "0%", (0.5, 0.5), (620, 84), oid="progress_text", letters=46)]},
            {"name": "Ok", "id": "progress_ok", "active": False,
             "components": [el.ui((0.5, 0.5), (380, 96), target=False), wl.image((0.42, 0.75, 0.36), 48),
                            wl.text("Clean!", 54, outline=(0.15, 0.3, 0.1, 0.85))]},
            icon("Rock icon", "rock_icon", (0.62, 0.5, 0.38)),
            icon("Asphalt icon", "asphalt_icon", (0.25, 0.24, 0.26)),
            {"name": "Burst", "id": "progress_part", "components": [
                {"type": "ParticleEffect", "duration": 0.5, "burst": 14, "color": wl.color(1.0, 0.85, 0.3)}]}]}


def canvas():
    c = el.canvas()
    c["children"].insert(1, progress_display())
    return c


def celebration():
    """Shown with the banner at the win: confetti over the worker, wherever it finished the road."""
    return {"name": "Confetti", "id": "confetti", "active": False, "position": [0, 3.5, 0], "components": [
        {"type": "ParticleEffect", "play_on_wake": True, "loop": True, "rate": 70, "lifetime": 1.8, "speed": 4.5,
         "size": 0.35, "color": wl.color(1.0, 0.8, 0.3)}]}


def houses():
    out, n = [], 0
    x = -4.0
    while x > STREET_END - 2:
        for side in (-1, 1):
            if side == -1 and abs(x - DEPOT[0]) < 6.5:
                continue  # the depot's yard
            if x > -6 and side == 1:
                continue  # the material source and the shop at the yard's right
            if x > -12 and side == -1:
                continue  # the stations at the yard's left
            look = (n * 7 + (3 if side > 0 else 0)) % len(WALLS)
            out.append({"name": "House %d" % (n + 1), "position": [x, 0, side * HOUSE_Z],
                        "components": [{"type": "BoxCollider", "size": [4, 3, 4], "center": [0, 1.5, 0]},
                                       {"type": "NavObstacle"}],
                        "children": [{"model": "../models/house.gltf", "name": "Model",
                                      "rotation": [0, 0 if side < 0 else 180, 0],
                                      "overrides": {"House": {"MeshRenderer": {"color": wl.color(*WALLS[look])}},
                                                    "House/Roof": {"MeshRenderer": {
                                                        "color": wl.color(*ROOFS[(look + n) % len(ROOFS)])}}}}]})
            n += 1
        x -= 7.0
    return out


def scenery():
    """The street's look: grass, a sandy road bed, pavements, trees between the houses, cones and
    barriers at the far end. Nothing here takes part in the game."""
    length = 14.0 - STREET_END
    centre = (14.0 + STREET_END) / 2
    bed = wl.box([length, 0.04, 5.6], wl.SAND)
    bed[1]["cast_shadows"] = False
    objs = [
        {"name": "Sun", "rotation": [50, 310, 0],
         "components": [{"type": "DirectionalLight", "intensity": 1.15, "shadow_strength": 0.65}]},
        {"name": "Grass", "position": [-40, -0.05, 0], "components": wl.plane([320, 320], wl.GRASS)},
        {"name": "Road bed", "position": [centre, -0.03, 0], "components": bed},
    ]
    for side in (-1, 1):
        walk = wl.box([length, 0.06, 3.0], wl.PATH)
        walk[1]["cast_shadows"] = False
        objs.append({"name": "Pavement %s" % ("left" if side < 0 else "right"), "position": [centre, -0.02, side * 5.5],
                     "components": walk})
    trees = []
    x = -7.5
    while x > STREET_END:
        for side in (-1, 1):
            trees.append(((x, side * (HEDGE_Z + 2.0)), 1.2 + 0.1 * ((int(-x) // 7) % 3)))
        x -= 7.0
    trees += [((12, -12), 1.2), ((15, -6), 1.3), ((15, 8), 1.2), ((12, 13), 1.4), ((STREET_END - 6, -4), 1.5),
              ((STREET_END - 8, 3), 1.4), ((STREET_END - 4, 9), 1.3)]
    palette = [None, wl.ORANGE, None, wl.AUTUMN, None, None, wl.ORANGE]
    objs += [wl.tree("Tree %d" % (i + 1), at, sc, palette[i % len(palette)]) for i, (at, sc) in enumerate(trees)]
    cones = [(STREET_END + 3.0, z) for z in (-2.4, -0.8, 0.8, 2.4)]
    cone = {n: {"MeshRenderer": wl.NO_SHADOW} for n in ("Cone", "Cone/Band")}
    objs += [{"model": "../models/cone.gltf", "name": "Cone %d" % (i + 1), "position": [x, 0, z], "overrides": cone}
             for i, (x, z) in enumerate(cones)]
    barrier = {n: {"MeshRenderer": wl.NO_SHADOW} for n in ("Barrier", "Barrier/Red", "Barrier/White")}
    objs += [{"model": "../models/barrier.gltf", "name": "Barrier %d" % (i + 1), "position": [STREET_END + 1.5, 0, z],
              "rotation": [0, 90, 0], "overrides": barrier} for i, z in enumerate((-1.7, 0.0, 1.7))]
    return [{"name": "Scenery", "children": objs + houses()}]


def level():
    objects = el.composition() + world() + depot() + money()
    objects.append(player())
    objects += el.bots()
    objects.append(road())
    objects.append(canvas())
    objects.append(wl.win_banner())
    objects += scenery()
    objects.append(wl.hedges(STREET_END + 0.5, YARD_END, -HEDGE_Z, HEDGE_Z))
    objects.append(wl.DEVELOPER_TOOLS)
    objects.append(el.SERVICES)
    return {"name": "road", "navigation": {"cell_size": 0.25, "agent_radius": 0.4}, "objects": objects}


if __name__ == "__main__":
    el.write(LEVEL, level())
