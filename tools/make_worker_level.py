#!/usr/bin/env python3
"""Writes assets/levels/worker.json: the player's worker on a small road of one union of two blocks.

Layout (world units, y up): the worker starts at the origin; the road lies ahead of it on the
screen (towards -x), the material source to its right (+z), the rock station to its left (-z).
The camera stands behind and above the worker (+x), looking along -x, so a drag to the right
sends the worker to world +z and a drag down to +x, as the driver maps them.

Run from the project root: tools/make_worker_level.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "levels", "worker.json")

TEXELS = 128           # paint texture side of every painted stage
STAGE_MAX = 11000      # of 128 x 128 = 16384 texels: about two thirds
PRICE_ONE = 1000       # counted texels one heap piece pays for
SLOTS = 40
LEVELS = [10, 20, 40]
BLOCK_Z = 2.75         # blocks at z = -2.75 and +2.75: 1.5 apart, more than a brush radius
BLOCK_X = -8.0
SOURCE = [4.0, 0.0, 6.0]
ROCK_STATION = [4.0, 0.0, -6.0]
ASPHALT_STATION = [-2.0, 0.0, -9.0]
SHOP_TRIGGER = [9.0, 0.0, 5.0]

CLIPS = {  # idle and run clip of each view: on foot, pushing carried equipment, riding a machine
    0: ("worker.gltf#idle", "worker.gltf#run"),
    1: ("worker.gltf#carry_idle", "worker.gltf#carry_run"),
    2: ("worker.gltf#carry_idle", "worker.gltf#carry_run"),
    3: ("worker.gltf#ride_idle", "worker.gltf#ride_run"),
    4: ("worker.gltf#ride_idle", "worker.gltf#ride_run"),
}
CLIP_JUMP = "worker.gltf#jump"


# The look, shared with the economy level: warm grass, a sandy road bed, cream text with a dark outline.
GRASS = (0.55, 0.72, 0.38)
SAND = (0.8, 0.68, 0.5)
PATH = (0.87, 0.77, 0.6)
PANEL = (0.2, 0.14, 0.1, 0.6)
BUTTON = (1.0, 0.7, 0.26)
TEXT = (1.0, 0.98, 0.92)
OUTLINE = (0.3, 0.18, 0.08, 0.85)
ROAD_X = [BLOCK_X]     # the road beds run along z through the blocks


def color(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def text(t, size=56, rgb=TEXT, outline=OUTLINE, alignment=None):
    label = {"type": "TextLabel", "text": t, "size": size, "color": color(*rgb), "outline": color(*outline)}
    if alignment:
        label["alignment"] = alignment
    return label


def image(rgb, radius=0):
    return {"type": "Image", "color": color(*rgb), "corner_radius": radius}


def plane(size, rgb):
    return [{"type": "MeshHolder", "mesh": {"shape": "plane", "size": size, "segments": [1, 1], "up": "y"}},
            {"type": "MeshRenderer", "color": color(*rgb), "cast_shadows": False}]


def box(size, rgb):
    return [{"type": "MeshHolder", "mesh": {"shape": "box", "size": size}},
            {"type": "MeshRenderer", "color": color(*rgb)}]


def composition():
    return [
        {"name": "Composition", "components": [{
            "type": "MainInstaller", "_GAME_VERSION": 7, "_CHEAT": False,
            "_REPAIR": "@repair", "_PAINTER": "@painter", "_MAIN": "@main", "_INPUT": "@input",
            "_STORAGE": "@storage", "_ROCK": "@rock_pool", "_MONEY": "@money_pool",
            "_SIGNALS": "@signals", "_PARENT": "@pooled", "_MONEY_PART": "@money_part"}]},
        {"name": "Main", "id": "main", "components": [{"type": "ZUB_Main"}]},
        {"name": "Signals", "id": "signals", "components": [{"type": "ZUB_Signals"}]},
        {"name": "Storage", "id": "storage", "components": [{"type": "ZUB_Storage"}]},
        {"name": "Painter", "id": "painter", "components": [{"type": "ZUB_Painter"}]},
        {"name": "Input", "id": "input", "components": [{"type": "ZUB_Input", "_HINT_TO_HIDE": ["@hint"]}]},
        # On the interface, low on the screen, clear of the capacity label over the worker.
        {"name": "Hint", "id": "hint", "components": [
            {"type": "UiRect", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0], "pivot": [0.5, 0],
             "position": [0, 400], "size": [1000, 110], "raycast_target": False},
            text("Drag anywhere to drive", 54)]},
        {"name": "Money particles", "id": "money_part",
         "components": [{"type": "ParticleEffect", "duration": 0.6, "burst": 8}]},
        {"name": "Pooled", "id": "pooled"},
        {"name": "Templates", "active": False, "children": [
            {"model": "../models/rock_chunk.gltf", "name": "Rock piece", "id": "rock_piece",
             "components": [{"type": "ZUB_Piece"}]},
            {"model": "../models/money.gltf", "name": "Money drop", "id": "money_drop"}]},
        {"name": "Rock pool", "id": "rock_pool",
         "components": [{"type": "ZUB_Pull", "_TEMPLATE": "@rock_piece", "_PRECREATED_NUM": 12}]},
        {"name": "Money pool", "id": "money_pool",
         "components": [{"type": "ZUB_Pull", "_TEMPLATE": "@money_drop", "_PRECREATED_NUM": 2}]},
    ]


def world():
    return [
        # Behind and above the worker, looking along -x and down: screen right is world +z.
        {"name": "Main camera", "tag": "MainCamera", "position": [16, 20, 0], "rotation": [43.6, 270, 0],
         "components": [{"type": "Camera", "field_of_view": 60}]},
        # The ground players stand on; what they see is the scenery's wider grass and road bed.
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "ZUB_Ground"}] + hidden_box([60, 1, 60])},
        {"name": "Material source", "id": "source", "position": SOURCE, "children": [
            {"name": "Trigger", "position": [0, 0.6, 0], "components": [
                {"type": "BoxCollider", "size": [3, 1.2, 3], "is_trigger": True}, {"type": "ZUB_Sources"}]},
            {"model": "../models/rock_pile.gltf", "name": "Pile"}]},
    ]


def hidden_box(size):
    b = box(size, GRASS)
    b[1]["visible"] = False
    return b


HEDGE = (0.36, 0.56, 0.3)


def hedges(x0, x1, z0, z1):
    """A low hedge all round the playing field, solid (taller than it looks) so the worker cannot
    drive off the edge of the ground."""
    sides = [("North", [(x0 + x1) / 2, z0], [x1 - x0 + 0.8, 0.8]), ("South", [(x0 + x1) / 2, z1], [x1 - x0 + 0.8, 0.8]),
             ("West", [x0, (z0 + z1) / 2], [0.8, z1 - z0]), ("East", [x1, (z0 + z1) / 2], [0.8, z1 - z0])]
    out = []
    for name, (x, z), (sx, sz) in sides:
        look = box([sx, 0.9, sz], HEDGE)
        look[1]["cast_shadows"] = False
        out.append({"name": name, "position": [x, 0.45, z],
                    "components": [{"type": "BoxCollider", "size": [sx, 2.2, sz], "center": [0, 0.65, 0]}] + look})
    return {"name": "Hedges", "children": out}


def tree(name, at, scale, crown=None):
    t = {"model": "../models/tree.gltf", "name": name, "position": [at[0], 0, at[1]],
         "rotation": [0, (at[0] * 37 + at[1] * 53) % 360, 0], "scale": [scale] * 3}
    if crown:
        t["overrides"] = {"Tree/Crown": {"MeshRenderer": {"color": color(*crown)}},
                          "Tree/Top": {"MeshRenderer": {"color": color(*crown)}}}
    return t


ORANGE = (0.95, 0.62, 0.25)
AUTUMN = (0.98, 0.78, 0.3)


def scenery(road_x, path_to, trees, cones, barriers):
    """What the level is seen in: the sun, grass to the horizon, a sandy road bed along z under the
    blocks at each of road_x, a lighter path from the road to x = path_to, trees, cones and barriers.
    Nothing here has a collider or takes part in the game."""
    objs = [
        {"name": "Sun", "rotation": [50, 310, 0],
         "components": [{"type": "DirectionalLight", "intensity": 1.15, "shadow_strength": 0.65}]},
        {"name": "Grass", "position": [-40, -0.05, 0], "components": plane([320, 320], GRASS)},
        {"name": "Path", "position": [(max(road_x) + path_to) / 2, -0.035, 0],
         "components": box([path_to - max(road_x), 0.04, 3.2], PATH)},
    ]
    objs[-1]["components"][1]["cast_shadows"] = False
    for i, x in enumerate(road_x):
        bed = box([5.2, 0.04, 160], SAND)
        bed[1]["cast_shadows"] = False
        objs.append({"name": "Road bed %d" % (i + 1), "position": [x, -0.03, 0], "components": bed})
    palette = [None, ORANGE, None, AUTUMN, None, None, ORANGE]
    objs += [tree("Tree %d" % (i + 1), at, sc, palette[i % len(palette)]) for i, (at, sc) in enumerate(trees)]
    cone = {n: {"MeshRenderer": NO_SHADOW} for n in ("Cone", "Cone/Band")}
    objs += [{"model": "../models/cone.gltf", "name": "Cone %d" % (i + 1), "position": [x, 0, z], "overrides": cone}
             for i, (x, z) in enumerate(cones)]
    barrier = {n: {"MeshRenderer": NO_SHADOW} for n in ("Barrier", "Barrier/Red", "Barrier/White")}
    objs += [{"model": "../models/barrier.gltf", "name": "Barrier %d" % (i + 1), "position": [x, 0, z],
              "rotation": [0, yaw, 0], "overrides": barrier} for i, (x, z, yaw) in enumerate(barriers)]
    return [{"name": "Scenery", "children": objs}]


def road_works(x, z_end, sides=(-1, 1), barrier_gap=3.2):
    """Cones along the given edges of a road bed at x and barriers across it, beyond the blocks' ends."""
    cones = [(x + side * 2.9, sign * (z_end + dz)) for side in sides for sign in (-1, 1) for dz in (0.8, 2.4)]
    barriers = [(x + dx, sign * (z_end + barrier_gap), 0) for dx in (-1.7, 0, 1.7) for sign in (-1, 1)]
    return cones, barriers


def station(name, sid, at, brush, view_id, active, gear_id):
    return {"name": name, "id": sid, "position": at, "active": active,
            "components": [
                {"type": "BoxCollider", "size": [2.5, 2, 2.5], "center": [0, 1, 0], "is_trigger": True},
                {"type": "ZUB_Stack", "_SPEED_UPDATE": "@" + gear_id, "_BRUSH_TYPE": brush,
                 "_VIEW": "@" + sid + "_parked", "_POS": "@" + sid + "_place", "_VIEW_ID": view_id}],
            "children": [
                {"model": "../models/station_booth.gltf", "name": "Booth", "position": [0, 0, -1.8]},
                {"model": "../models/%s.gltf" % ("rock_spreader" if brush == "rock" else "asphalt_roller"),
                 "name": "Parked", "id": sid + "_parked"},
                {"name": "Place", "id": sid + "_place", "position": [0, 0, 0], "rotation": [0, 270, 0]}]}


def equipment(eid, brush, radius, stack=None):
    """An override of one of the worker model's equipment groups: the equipment and its brush."""
    brush_rgb = (0.32, 0.3, 0.28) if brush == "rock" else (0.12, 0.12, 0.13)  # clearly unlike the stage
    return {"id": eid, "active": False,
            "components": [{"type": "ZUB_Equipment", "_STACK": ("@" + stack) if stack else None}],
            "children": [
                {"name": "Brush", "id": eid + "_brush", "position": [0, 0.5, 0.7], "components": [
                    {"type": "PaintSphere", "radius": radius, "color": color(*brush_rgb)},
                    {"type": "ZUB_Brush", "_HEAP": "@worker", "_PRICE_ONE": PRICE_ONE, "_type": brush,
                     "SLOW_PART": "@" + eid + "_slow"}],
                 "children": [{"name": "Slow", "id": eid + "_slow",
                               "components": [{"type": "ParticleEffect", "loop": True, "rate": 10, "lifetime": 0.4}]}]}]}


def view_entry(view_id, equip, rad, speed, angle=360, slow=0.5):
    return {"_RAD": rad, "_ANGLE_SPEED": angle, "_MAIN_SPEED": speed, "_SLOW_EFFECT": slow,
            "_POS": "@marker_%d" % view_id, "_VIEW": ("@" + equip) if equip else None,
            "_IDLE": CLIPS[view_id][0], "_RUN": CLIPS[view_id][1]}


def worker():
    slots = []
    for i in range(SLOTS):
        x, y, z = (i % 4) * 0.22 - 0.33, 1.3 + (i // 16) * 0.22, -0.45 - ((i // 4) % 4) * 0.22
        slots.append({"name": "Slot %d" % i, "id": "slot_%d" % i, "active": False, "position": [x, y, z],
                      "components": [{"type": "ZUB_Piece"}] + box([0.18, 0.18, 0.18], (0.45, 0.42, 0.4))})
    view_list = [
        view_entry(0, None, 0.45, 5.0),
        view_entry(1, "gear_rock", 0.5, 4.5),
        view_entry(2, "gear_asphalt", 0.5, 4.5),
        view_entry(3, "gear_rock_station", 0.6, 5.5),
        view_entry(4, "gear_asphalt_station", 0.6, 5.5),
    ]
    return {"name": "Worker", "id": "worker", "tag": "Player", "position": [0, 0, 0], "components": [
        {"type": "CharacterMover", "radius": 0.45, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "ZUB_Driver"},
        {"type": "ZUB_Unit", "_ROCK": "@rock_station", "_ASPHALT": "@asphalt_station"},
        {"type": "ZUB_Heap", "_SPEED_ROCK_PART": 0.75, "_PAUSE": 0.1, "_CNT": 5,
         "_ROCKS": ["@slot_%d" % i for i in range(SLOTS)], "_LEVELS": LEVELS}],
        "children": [
            {"name": "View", "components": [
                {"type": "ZUB_Animation", "_JUMP": CLIP_JUMP, "_SLOW_TIME": 0.2, "_VIEW_LIST": view_list}],
             "children": [
                 {"model": "../models/worker.gltf", "name": "Model", "overrides": {
                     "RockCarry": equipment("gear_rock", "rock", 0.6),
                     "AsphaltCarry": equipment("gear_asphalt", "asphalt", 0.6),
                     "RockStation": equipment("gear_rock_station", "rock", 0.75, "rock_station"),
                     "AsphaltStation": equipment("gear_asphalt_station", "asphalt", 0.75, "asphalt_station")}},
                 # The model's place in each view: on foot, pushing equipment a little behind it, on a machine.
                 {"name": "Marker 0", "id": "marker_0", "position": [0, 0, 0]},
                 {"name": "Marker 1", "id": "marker_1", "position": [0, 0, -0.1]},
                 {"name": "Marker 2", "id": "marker_2", "position": [0, 0, -0.1]},
                 {"name": "Marker 3", "id": "marker_3", "position": [0, 0, -0.2]},
                 {"name": "Marker 4", "id": "marker_4", "position": [0, 0, -0.2]}]},
            {"name": "Heap", "children": slots},
            {"name": "Capacity", "position": [0, 2.6, 0], "components": [
                text("0/0", 60), {"type": "ZUB_Capacity", "_HEAP": "@worker", "_MUL": 1}]}]}


NO_SHADOW = {"cast_shadows": False}  # small props: a shadow pass each is not worth their draws
KERBS = ["Y_UP", "Y_RIGHT", "Y_DOWN", "Y_LEFT", "C_RU", "C_RD", "C_LD", "C_LU"]  # a kerb all round


def block(name, bid, z):
    overrides = {"": {"ZUB_Block": dict({
        "_START_STAGE": "@%s_rock" % bid, "_CLEAR_FINISH": "@%s_clear" % bid,
        "_STAGES": ["@%s_rock" % bid, "@%s_asphalt" % bid, "@%s_done" % bid, "@%s_clear" % bid]},
        **{k: True for k in KERBS})}}
    overrides.update({"Pieces/" + k: {"active": True, "MeshRenderer": NO_SHADOW} for k in KERBS})
    return {"prefab": "../prefabs/road_block.json", "name": name, "id": bid, "position": [BLOCK_X, 0, z],
            "overrides": overrides,
            "children": [
                {"prefab": "../prefabs/road_stage.json", "name": "Rock", "id": bid + "_rock", "overrides": {"": {
                    "ZUB_Stage": {"_BRUSH_FOR_ME": "rock", "_NEXT": "@%s_asphalt" % bid},
                    "PaintableSurface": {"width": TEXELS, "height": TEXELS},
                    "ZUB_Dirty": {"_MAX": STAGE_MAX}}}},
                {"prefab": "../prefabs/road_stage.json", "name": "Asphalt", "id": bid + "_asphalt",
                 "position": [0, 0.02, 0], "overrides": {"": {
                     "ZUB_Stage": {"_BRUSH_FOR_ME": "asphalt", "_NEXT": "@%s_done" % bid},
                     "MeshRenderer": {"color": color(0.5, 0.5, 0.52)},
                     "PaintableSurface": {"width": TEXELS, "height": TEXELS, "color": color(0.5, 0.5, 0.52)},
                     "ZUB_Dirty": {"_MAX": STAGE_MAX}}}},
                {"name": "Done", "id": bid + "_done", "active": False, "position": [0, 0.03, 0],
                 "components": [{"type": "ZUB_Stage", "_BRUSH_FOR_ME": "none"}] + box([4, 0.01, 4], (0.15, 0.15, 0.16))},
                {"name": "Clear finish", "id": bid + "_clear", "active": False, "position": [0, 0.03, 0],
                 "components": [{"type": "ZUB_Stage", "_BRUSH_FOR_ME": "none"}] + box([4, 0.01, 4], (0.15, 0.15, 0.16))}]}


def road():
    return {"name": "Road", "id": "repair",
            "components": [{"type": "ZUB_Repair", "_WIN_OPEN": ["@win_banner"], "_BLOCKS": ["@union_1"]}],
            "children": [{"name": "Union 1", "id": "union_1", "active": False,
                          "components": [{"type": "ZUB_BlockUnion"}],
                          "children": [block("A1", "a1", -BLOCK_Z), block("A2", "a2", BLOCK_Z)]}]}


def shop():
    """The heap's capacity for sale: a trigger in the world and the station's strip on the interface.

    The strip lies along the bottom of the screen, out of the way of a drag from the middle."""
    trigger = {"name": "Shop trigger", "position": SHOP_TRIGGER, "components": [
        {"type": "BoxCollider", "size": [2.5, 2, 2.5], "center": [0, 1, 0], "is_trigger": True},
        {"type": "ZUB_Upgrade"}], "children": [{"model": "../models/station_booth.gltf", "name": "Booth"}]}
    canvas = {"name": "Canvas", "children": [
        {"name": "Heap shop", "components": [
            {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0], "size": [0, 260]},
            image(PANEL),
            {"type": "ZUB_Shop", "_SAVE_NAME": "SHOP_HEAP", "_UGRADE": ["@worker"],
             "_LEVELS": [{"VAL": 1, "PRICE": 50}, {"VAL": 2, "PRICE": 150}],
             "_PRICE": "@shop_price", "_VAL": "@shop_val", "_BTN": "@shop_buy", "_MAX": "@shop_max"}],
         "children": [
             {"name": "Title", "components": [
                 {"type": "UiRect", "anchor_min": [0, 0.5], "anchor_max": [0, 0.5], "pivot": [0, 0.5],
                  "position": [40, 0], "size": [420, 120], "raycast_target": False},
                 text("Bigger heap", 48, alignment="left")]},
             {"name": "Value", "id": "shop_val", "components": [
                 {"type": "UiRect", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "size": [200, 120],
                  "raycast_target": False},
                 text("", 52)]},
             {"name": "Buy", "id": "shop_buy", "components": [
                 {"type": "UiRect", "anchor_min": [1, 0.5], "anchor_max": [1, 0.5], "pivot": [1, 0.5],
                  "position": [-40, 0], "size": [320, 160]},
                 image(BUTTON, 50), {"type": "Button", "pressed_color": color(0.85, 0.55, 0.2)}],
              "children": [{"name": "Price", "id": "shop_price", "components": [
                  {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0],
                   "raycast_target": False},
                  text("", 60)]}]},
             {"name": "Max", "id": "shop_max", "active": False, "components": [
                 {"type": "UiRect", "anchor_min": [1, 0.5], "anchor_max": [1, 0.5], "pivot": [1, 0.5],
                  "position": [-40, 0], "size": [320, 160], "raycast_target": False},
                 text("MAX", 60)]}]}]}
    return [trigger, canvas]


def win_banner():
    return {"name": "Win banner", "id": "win_banner", "active": False, "components": [
        {"type": "UiRect", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "position": [0, 260],
         "size": [900, 180], "raycast_target": False},
        image((0.42, 0.75, 0.36), 90)],
        "children": [{"name": "Text", "components": [
            {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0], "raycast_target": False},
            text("Road repaired!", 84, outline=(0.15, 0.3, 0.1, 0.85))]}]}


DEVELOPER_TOOLS = {"name": "Developer tools", "components": [
    {"type": "SimpleDebugConsole", "toggleKey": "escape"}, {"type": "MakeScreenshotByMouseClick"}]}

# (x, z) and scale: along both sides of the yard, and beyond the road towards the horizon.
TREES = [((-2, -14), 1.3), ((6, -12.5), 1.1), ((12, -10), 1.2), ((-12, -13), 1.4), ((-20, -11), 1.2),
         ((-28, -16), 1.5), ((1, 12.5), 1.2), ((9, 10), 1.1), ((-5, 11.5), 1.3), ((-14, 12.5), 1.4),
         ((-22, 10), 1.2), ((-30, 15), 1.5), ((-15, -3.5), 1.3), ((-17, 4), 1.4), ((-24, -6), 1.5),
         ((-26, 5.5), 1.3), ((-34, -1), 1.6), ((-20, 0.5), 1.2), ((14, -8), 1.2), ((15, 9), 1.3)]


def level():
    objects = composition() + world()
    objects.append(station("Rock station", "rock_station", ROCK_STATION, "rock", 3, True, "gear_rock_station"))
    objects.append(station("Asphalt station", "asphalt_station", ASPHALT_STATION, "asphalt", 4, False,
                           "gear_asphalt_station"))
    objects.append(worker())
    objects.append(road())
    objects += shop()
    objects.append(win_banner())
    cones, barriers = road_works(BLOCK_X, BLOCK_Z + 2)
    objects += scenery(ROAD_X, 14.0, TREES, cones, barriers)
    objects.append(hedges(-29.5, 29.5, -29.5, 29.5))
    objects.append(DEVELOPER_TOOLS)
    return {"name": "worker", "objects": objects}


if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(level(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(OUT, ROOT))
