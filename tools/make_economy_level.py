#!/usr/bin/env python3
"""Writes assets/levels/economy.json and the prefabs it is built from.

The worker level's pieces (tools/make_worker_level.py: the player's worker, the stations, the
material source) become prefabs under assets/prefabs/, together with the new ones: a helper bot,
a money item and an unlock holder. The level places them: money items along the way to the road,
a record mover, a holder that unlocks the asphalt station, the display with its shop panel
(tab 1 the heap's capacity, tab 2 the two bots and the rock station's speed), the guide arrow
riding on the worker, the bots' chooser, two bots (rock and asphalt) and two unions of three
blocks each on one navigation mesh.

Layout (world units, y up), as in the worker level: the worker starts at the origin, the road lies
towards -x, the material source at +z, the rock station at -z; the camera looks along -x.

Run from the project root: tools/make_economy_level.py
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_worker_level as wl  # noqa: E402

ROOT = wl.ROOT
LEVEL = os.path.join(ROOT, "assets", "levels", "economy.json")
PREFABS = os.path.join(ROOT, "assets", "prefabs")

TEXELS = 32            # paint texture side of the economy road's painted stages
STAGE_MAX = 520        # of 32 x 32 = 1024 texels: about half, which random bot walks reach
PRICE_ONE = 60         # counted texels one heap piece pays for
BOT_SLOTS = 12
UNION_X = [-9.0, -15.0]
BLOCK_Z = [-5.5, 0.0, 5.5]
HOLDER = [4.0, 0.0, -11.0]
SHOP_TRIGGER = [9.0, 0.0, 5.0]
MONEY_ITEMS = [[2.0, 0.0, 1.5], [4.0, 0.0, 2.0], [6.0, 0.0, 2.5], [8.0, 0.0, 3.0], [0.0, 0.0, -3.0],
               [0.0, 0.0, -6.0], [0.0, 0.0, -9.0], [-2.0, 0.0, -3.0], [-3.0, 0.0, 2.0], [-4.0, 0.0, 5.0]]
MONEY_VALUE = 40
HOLDER_PRICE = 50
HOLDER_RATE = 25
ROW = (0.45, 0.3, 0.2, 0.85)        # a row of the shop panel, on its cream sheet
SHEET = (0.99, 0.93, 0.8, 0.97)
TAB = (0.93, 0.8, 0.58)
# (x, z) and scale: along both sides, clear of the money, the holder and the record's route, and
# beyond the road towards the horizon.
TREES = [((-2, -16), 1.3), ((6, -15.5), 1.1), ((12, -12), 1.2), ((-10, -15), 1.4), ((-20, -14), 1.2),
         ((-28, -18), 1.5), ((2, 16), 1.2), ((10, 13), 1.1), ((-6, 16), 1.3), ((-14, 16.5), 1.4),
         ((-22, 14), 1.2), ((-30, 17), 1.5), ((-21, -4), 1.3), ((-23, 4), 1.4), ((-27, -8), 1.5),
         ((-29, 6.5), 1.3), ((-36, -1), 1.6), ((-24, 0.5), 1.2), ((15, -9), 1.2), ((16, 10), 1.3),
         ((-33, 12), 1.4), ((-34, -13), 1.3)]


# The services of a whole game (docs/services.md): the remote configuration's defaults.
SERVICES = {"name": "Services", "components": [{"type": "RemoteConfigManager"}]}


def ref(i):
    return "@" + i if i else None


def ui(anchor, size, position=(0, 0), pivot=(0.5, 0.5), target=True, stretch=None):
    r = {"type": "UiRect", "anchor_min": list(anchor), "anchor_max": list(stretch or anchor),
         "pivot": list(pivot), "size": list(size), "position": list(position)}
    if not target:
        r["raycast_target"] = False
    return r


def label(name, text, anchor, size, position=(0, 0), oid=None, active=True, letters=52):
    o = {"name": name, "components": [ui(anchor, size, position, target=False), wl.text(text, letters)]}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    return o


def button(name, oid, anchor, size, position, text, active=True, children=(), rgb=wl.BUTTON):
    o = {"name": name, "id": oid, "components": [ui(anchor, size, position), wl.image(rgb, 50),
                                                 {"type": "Button", "pressed_color": wl.color(0.85, 0.55, 0.2)}],
         "children": [label("Text", text, (0.5, 0.5), size)] + list(children)}
    if not active:
        o["active"] = False
    return o


# ---- prefabs made from the worker level's pieces --------------------------------------------

def find_component(obj, type_name):
    for c in obj.get("components", []):
        if c["type"] == type_name:
            return c
    return None


def worker_prefab():
    """The player's worker; its references to the stations are set where it is placed."""
    w = copy.deepcopy(wl.worker())
    find_component(w, "ZUB_Unit").update({"_ROCK": None, "_ASPHALT": None})
    model = w["children"][0]["children"][0]
    for part in model["overrides"].values():
        eq = find_component(part, "ZUB_Equipment")
        if eq:
            eq["_STACK"] = None
    return {"object": w}


def station_prefab(brush):
    sid = "station"
    s = copy.deepcopy(wl.station("Station", sid, [0, 0, 0], brush, 3 if brush == "rock" else 4, True, "gear"))
    find_component(s, "ZUB_Stack")["_SPEED_UPDATE"] = None  # the worker's station equipment, set in the level
    del s["position"]
    return {"object": s}


def source_prefab():
    src = copy.deepcopy(wl.world()[2])
    del src["position"]
    return {"object": src}


# ---- new prefabs ------------------------------------------------------------------------------

def bot_equipment(eid, brush):
    return {"id": eid, "active": False, "components": [{"type": "ZUB_Equipment"}], "children": [
        {"name": "Brush", "position": [0, 0.5, 0.7], "components": [
            {"type": "PaintSphere", "radius": 0.9,
             "color": wl.color(0.32, 0.3, 0.28) if brush == "rock" else wl.color(0.12, 0.12, 0.13)},
            {"type": "ZUB_Brush", "_HEAP": "@bot", "_PRICE_ONE": PRICE_ONE, "_type": brush}]}]}


def bot_prefab():
    """A helper bot: the worker's body in the helper's colours on a navigation agent, carrying its
    own heap; view 1 pushes rock equipment, view 2 asphalt. Its points are set where it is placed."""
    slots = []
    for i in range(BOT_SLOTS):
        x, y, z = (i % 3) * 0.22 - 0.22, 1.3 + (i // 6) * 0.22, -0.45 - ((i // 3) % 2) * 0.22
        slots.append({"name": "Slot %d" % i, "id": "slot_%d" % i, "active": False, "position": [x, y, z],
                      "components": [{"type": "ZUB_Piece"}] + wl.box([0.18, 0.18, 0.18], (0.45, 0.42, 0.4))})
    view = {"_RAD": 0.45, "_ANGLE_SPEED": 360, "_MAIN_SPEED": 3.5, "_SLOW_EFFECT": 0.5}
    clip = lambda view_id, i: wl.CLIPS[view_id][i].replace("worker.gltf#", "worker_helper.gltf#")
    views = [dict(view, _POS="@marker", _VIEW=None, _IDLE=clip(0, 0), _RUN=clip(0, 1)),
             dict(view, _POS="@marker", _VIEW="@gear_rock", _IDLE=clip(1, 0), _RUN=clip(1, 1)),
             dict(view, _POS="@marker", _VIEW="@gear_asphalt", _IDLE=clip(2, 0), _RUN=clip(2, 1))]
    return {"object": {
        "name": "Bot", "id": "bot", "active": False, "components": [
            {"type": "NavAgent", "speed": 3.5, "acceleration": 12, "radius": 0.4, "stopping_distance": 0.5},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "ZUB_Heap", "_SPEED_ROCK_PART": 0.75, "_PAUSE": 0.1, "_CNT": 5,
             "_ROCKS": ["@slot_%d" % i for i in range(BOT_SLOTS)], "_LEVELS": [BOT_SLOTS]},
            {"type": "ZUB_Bot", "_START_PNT": "@home", "_ID": 1}],
        "children": [
            {"name": "View", "components": [{"type": "ZUB_Animation", "_VIEW_LIST": views}], "children": [
                {"model": "../models/worker_helper.gltf", "name": "Model", "overrides": {
                    "RockCarry": bot_equipment("gear_rock", "rock"),
                    "AsphaltCarry": bot_equipment("gear_asphalt", "asphalt")}},
                {"name": "Marker", "id": "marker", "position": [0, 0, -0.1]}]},
            {"name": "Heap", "children": slots},
            # Where it stands idle unless the level names another start point (its own, outside it).
            {"name": "Home", "id": "home", "components": [{"type": "ZUB_PullItemObserver"}]}]}}


def money_item_prefab():
    return {"object": {
        "name": "Money", "components": [
            {"type": "SphereCollider", "radius": 0.9, "center": [0, 0.5, 0], "is_trigger": True},
            {"type": "ZUB_Stuf", "_NUM": MONEY_VALUE, "_ADD_H": 1.5, "_FLY_H": 1.5, "_SPEED": 6}],
        "children": [{"model": "../models/money.gltf", "name": "Bundle",
                      "overrides": {"": {"AnimationPlayer": {"play_on_wake": "money.gltf#spin"}}}}]}}


def holder_prefab():
    """An unlock holder: a pad on the ground with the amount paid over it and a filling bar."""
    return {"object": {
        "name": "Holder", "components": [
            {"type": "BoxCollider", "size": [3, 2, 3], "center": [0, 1, 0], "is_trigger": True},
            {"type": "ZUB_Holder", "_SAVE_NAME": "HOLDER", "_NUM_NEED": 100, "_NUM_PER_SECOND": 20}],
        "children": [
            {"name": "Pad", "position": [0, 0.02, 0], "components": wl.box([3, 0.04, 3], (0.95, 0.8, 0.2))},
            {"name": "Paid", "position": [0, 2.2, 0], "components": [wl.text("0/0", 60)]},
            {"name": "Bar", "position": [0, 1.8, 0], "components": [{"type": "Image", "fill": 0}]}]}}


# ---- the level --------------------------------------------------------------------------------

def composition():
    objs = copy.deepcopy(wl.composition())
    find_component(objs[0], "MainInstaller")["_GUI"] = "@gui"
    for o in objs:
        if o["name"] == "Money pool":  # paying a holder throws out up to six drops at once
            o["components"][0]["_PRECREATED_NUM"] = 6
        if o["name"] == "Templates":
            for t in o["children"]:
                if t["name"] == "Money drop":
                    t["components"] = [{"type": "ZUB_Drop"}]
    return objs


def block(name, bid, x, z):
    b = wl.block(name, bid, z)
    b["position"] = [x, 0, z]
    # Six points over the block (the prefab's two and four more), so bot walks sweep it.
    extra = [[-1.4, 0, -1.4], [1.4, 0, 1.4], [0, 0, 1.5], [0, 0, -1.5]]
    b["children"] += [{"name": "Point %d" % (i + 3), "id": "%s_p%d" % (bid, i + 3), "position": p,
                       "components": [{"type": "ZUB_PullItemObserver"}]} for i, p in enumerate(extra)]
    b["overrides"][""]["ZUB_Block"]["_POINTS"] = \
        ["@%s_p1" % bid, "@%s_p2" % bid] + ["@%s_p%d" % (bid, i + 3) for i in range(len(extra))]
    b["overrides"]["Point 1"] = {"id": bid + "_p1"}
    b["overrides"]["Point 2"] = {"id": bid + "_p2"}
    for stage in b["children"][:2]:
        o = stage["overrides"][""]
        o["PaintableSurface"]["width"] = TEXELS
        o["PaintableSurface"]["height"] = TEXELS
        o["ZUB_Dirty"]["_MAX"] = STAGE_MAX
    return b


def road():
    unions = []
    for u, x in enumerate(UNION_X):
        unions.append({"name": "Union %d" % (u + 1), "id": "union_%d" % (u + 1), "active": False,
                       "components": [{"type": "ZUB_BlockUnion"}],
                       "children": [block("%s%d" % ("AB"[u], i + 1), "%s%d" % ("ab"[u], i + 1), x, z)
                                    for i, z in enumerate(BLOCK_Z)]})
    return {"name": "Road", "id": "repair",
            "components": [{"type": "ZUB_Repair", "_WIN_OPEN": ["@win_banner"], "_BLOCKS": ["@union_1", "@union_2"]}],
            "children": unions}


def world():
    return [
        # It follows the worker over the ground, keeping its offset and height: the holder, the shop
        # and the far union each come into view as the worker walks to them.
        {"name": "Main camera", "id": "main_camera", "tag": "MainCamera", "position": [18, 24, 0],
         "rotation": [45, 270, 0], "components": [
             {"type": "Camera", "field_of_view": 60},
             {"type": "CameraMove", "cameraTransform": "@main_camera", "target": "@worker"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "ZUB_Ground"}, {"type": "NavWalkable"}]
            + wl.hidden_box([60, 1, 60])},
        {"prefab": "../prefabs/material_source.json", "name": "Material source", "id": "source",
         "position": wl.SOURCE},
        {"prefab": "../prefabs/rock_station.json", "name": "Rock station", "id": "rock_station",
         "position": wl.ROCK_STATION,
         "overrides": {"": {"ZUB_Stack": {"_SPEED_UPDATE": "@gear_rock_station"}}}},
        {"prefab": "../prefabs/asphalt_station.json", "name": "Asphalt station", "id": "asphalt_station",
         "position": wl.ASPHALT_STATION, "active": False,
         "overrides": {"": {"ZUB_Stack": {"_SPEED_UPDATE": "@gear_asphalt_station"}}}},
        {"name": "Fence", "id": "fence", "position": [wl.ASPHALT_STATION[0] + 2.2, 0, wl.ASPHALT_STATION[2]],
         "children": [{"model": "../models/barrier.gltf", "name": "Barrier", "rotation": [0, 90, 0]}]},
        {"prefab": "../prefabs/holder.json", "name": "Asphalt holder", "position": HOLDER,
         "overrides": {"": {"ZUB_Holder": {"_SAVE_NAME": "HOLDER_ASPHALT", "_NUM_NEED": HOLDER_PRICE,
                                           "_NUM_PER_SECOND": HOLDER_RATE, "_TO_BORN": ["@asphalt_station"],
                                           "_TO_DIE": ["@fence"]}}}},
        {"name": "Shop trigger", "id": "shop_trigger", "position": SHOP_TRIGGER, "components": [
            {"type": "BoxCollider", "size": [2.5, 2, 2.5], "center": [0, 1, 0], "is_trigger": True},
            {"type": "ZUB_Upgrade"}], "children": [{"model": "../models/station_booth.gltf", "name": "Booth"}]},
    ]


def record_mover(start, route, turns, cash_position, cash_overrides=None):
    """A money bundle at `start` that travels the points of `route` (turned `turns[i]` degrees about
    y at point i) and leaves a money item, at first hidden, at `cash_position`."""
    record = {"name": "Record", "position": start,
              "components": [{"type": "ZUB_Record", "_POINTS": ["@route_%d" % i for i in range(len(route))],
                              "_CASH": "@record_cash"}],
              "children": [{"model": "../models/money.gltf", "name": "Bundle"}]}
    points = [{"name": "Route %d" % i, "id": "route_%d" % i, "position": p, "rotation": [0, turns[i], 0]}
              for i, p in enumerate(route)]
    cash = {"prefab": "../prefabs/money_item.json", "name": "Record cash", "id": "record_cash", "active": False,
            "position": cash_position}
    if cash_overrides is not None:
        cash["overrides"] = cash_overrides
    return [record] + points + [cash]


def money():
    items = [{"prefab": "../prefabs/money_item.json", "name": "Money %d" % (i + 1), "position": p}
             for i, p in enumerate(MONEY_ITEMS)]
    # A bundle that travels out along the road's side and leaves a money item where it stops.
    return items + record_mover([0.0, 0.0, 12.0], [[-4.0, 0.0, 12.0], [-10.0, 0.0, 12.0], [-10.0, 0.0, 10.0]],
                                [270, 180, 180], [-10.0, 0.0, 9.0])


def player():
    gear = {"RockCarry": "gear_rock", "AsphaltCarry": "gear_asphalt", "RockStation": "gear_rock_station",
            "AsphaltStation": "gear_asphalt_station"}
    overrides = {"": {"ZUB_Unit": {"_ROCK": "@rock_station", "_ASPHALT": "@asphalt_station"}},
                 "View": {"id": "worker_view"}}
    for node, gid in gear.items():
        o = {"id": gid}
        if "Station" in node:
            o["ZUB_Equipment"] = {"_STACK": "@rock_station" if node.startswith("Rock") else "@asphalt_station"}
        overrides["View/Model/" + node] = o
    arrow = {"name": "Arrow", "position": [0, 3.2, 0], "components": [
        {"type": "ZUB_Arrow", "_FULL": "@source", "_SHOP": "@shop_trigger", "_VIEW": "@arrow_view",
         "_ANIM": "@worker_view"}],
        "children": [{"name": "Pointer", "id": "arrow_view", "children": [
            {"model": "../models/cone.gltf", "name": "Cone", "rotation": [-90, 0, 0], "scale": [0.6, 0.6, 0.6]}]}]}
    return {"prefab": "../prefabs/worker.json", "name": "Worker", "id": "worker", "overrides": overrides,
            "components": [{"type": "ZUB_PickUp"}], "children": [arrow]}


def bots():
    out = [{"name": "Chooser", "id": "chooser", "components": [{"type": "ZUB_AI"}]}]
    bot_setups = [("Bot 1", "bot_1", 1, [-3.0, 0.0, -3.0]), ("Bot 2", "bot_2", 2, [-3.0, 0.0, 3.0])]
    for name, bid, view_id, start in bot_setups:
        out.append({"name": name + " start", "id": bid + "_start", "position": start,
                    "components": [{"type": "ZUB_PullItemObserver"}]})
        out.append({"name": name + " refill", "id": bid + "_refill", "position": wl.SOURCE,
                    "components": [{"type": "ZUB_PullItemObserver"}]})
        out.append({"prefab": "../prefabs/bot.json", "name": name, "id": bid, "position": start,
                    "overrides": {"": {"ZUB_Bot": {"_START_PNT": "@%s_start" % bid, "_AI": "@chooser",
                                                   "_ID": view_id, "_FULL_PNT": "@%s_refill" % bid}}}})
    return out


def shop_panel():
    heap_shop = {"name": "Heap shop", "components": [
        ui((0.5, 0.5), (900, 220), (0, 0)), wl.image(ROW, 40),
        {"type": "ZUB_Shop", "_SAVE_NAME": "SHOP_HEAP", "_UGRADE": ["@worker"],
         "_LEVELS": [{"VAL": 1, "PRICE": 50}, {"VAL": 2, "PRICE": 150}],
         "_PRICE": "@heap_price", "_VAL": "@heap_val", "_BTN": "@heap_buy", "_MAX": "@heap_max"}],
        "children": [
            label("Title", "Bigger heap", (0, 0.5), (360, 120), (220, 0), letters=46),
            label("Value", "", (0.5, 0.5), (160, 120), (0, 0), "heap_val"),
            {"name": "Buy", "id": "heap_buy", "components": [
                ui((1, 0.5), (280, 150), (-170, 0)), wl.image(wl.BUTTON, 50),
                {"type": "Button", "pressed_color": wl.color(0.85, 0.55, 0.2)}],
             "children": [label("Price", "", (0.5, 0.5), (280, 150), oid="heap_price")]},
            label("Max", "MAX", (1, 0.5), (280, 150), (-170, 0), "heap_max", active=False)]}
    speed_shop = {"name": "Station speed", "components": [
        ui((0.5, 0.5), (900, 200), (0, -230)), wl.image(ROW, 40),
        {"type": "ZUB_Shop", "_SAVE_NAME": "SHOP_SPEED", "_UGRADE": ["@rock_station"],
         "_LEVELS": [{"VAL": 1, "PRICE": 80}, {"VAL": 2, "PRICE": 160}],
         "_PRICE": "@speed_price", "_VAL": "@speed_val", "_BTN": "@speed_buy", "_MAX": "@speed_max"}],
        "children": [
            label("Title", "Faster roller", (0, 0.5), (360, 120), (220, 0), letters=46),
            label("Value", "", (0.5, 0.5), (160, 120), (0, 0), "speed_val"),
            {"name": "Buy", "id": "speed_buy", "components": [
                ui((1, 0.5), (280, 150), (-170, 0)), wl.image(wl.BUTTON, 50),
                {"type": "Button", "pressed_color": wl.color(0.85, 0.55, 0.2)}],
             "children": [label("Price", "", (0.5, 0.5), (280, 150), oid="speed_price")]},
            label("Max", "MAX", (1, 0.5), (280, 150), (-170, 0), "speed_max", active=False)]}

    def bot_row(n, y, price):
        return {"name": "Bot %d" % n, "components": [ui((0.5, 0.5), (900, 200), (0, y)), wl.image(ROW, 40)],
                "children": [
                    label("Title", "Helper %d" % n, (0, 0.5), (360, 120), (220, 0), letters=46),
                    button("Buy", "buy_bot_%d" % n, (1, 0.5), (280, 150), (-170, 0), "$%d" % price),
                    label("Max", "HIRED", (1, 0.5), (280, 150), (-170, 0), "max_bot_%d" % n, active=False)]}

    tab_1 = {"name": "Tab 1", "id": "tab_1", "components": [ui((0, 0), (0, -160), (0, -80), stretch=(1, 1), target=False)],
             "children": [heap_shop]}
    tab_2 = {"name": "Tab 2", "id": "tab_2", "active": False,
             "components": [ui((0, 0), (0, -160), (0, -80), stretch=(1, 1), target=False)],
             "children": [bot_row(1, 230, 120), bot_row(2, 0, 180), speed_shop]}
    return {"name": "Shop", "id": "shop_panel", "active": False,
            "components": [ui((0, 0), (0, 900), pivot=(0.5, 0), stretch=(1, 0)), wl.image(SHEET, 60)],
            "children": [
                tab_1, tab_2,
                # Shown while its tab is not the selected one: pressing it selects the tab.
                button("Back tab 1", "back_tab_1", (0.25, 1), (500, 140), (0, -80), "Upgrades", active=False, rgb=TAB),
                button("Back tab 2", "back_tab_2", (0.75, 1), (500, 140), (0, -80), "Helpers", rgb=TAB)]}


def canvas():
    return {"name": "Canvas", "id": "gui", "components": [
        {"type": "ZUB_GUI", "_BOT_1": "@bot_1", "_BOT_2": "@bot_2", "_BTN_1": "@buy_bot_1", "_BTN_2": "@buy_bot_2",
         "_MAX_1": "@max_bot_1", "_MAX_2": "@max_bot_2", "_MONEY": "@money_label", "_SHOP": "@shop_panel",
         "_TAB_1": "@tab_1", "_TAB_2": "@tab_2", "_BACK_TAB_1": "@back_tab_1", "_BACK_TAB_2": "@back_tab_2"}],
        "children": [
            {"name": "Money", "components": [ui((0.5, 1), (420, 140), (0, -110), target=False), wl.image(wl.PANEL, 70)],
             "children": [
                 # A green note at the left end; the amount stays centred on the panel.
                 {"name": "Note", "components": [ui((0, 0.5), (90, 60), (70, 0), target=False),
                                                 wl.image((0.45, 0.78, 0.4), 12)]},
                 label("Amount", "0", (0.5, 0.5), (400, 120), oid="money_label", letters=76)]},
            shop_panel()]}


def level():
    objects = composition() + world() + money()
    objects.append(player())
    objects += bots()
    objects.append(road())
    objects.append(canvas())
    objects.append(wl.win_banner())
    cones, barriers = [], []
    for x, side in zip(UNION_X, (1, -1)):  # cones on the outer edges; the verge between the beds stays clear
        c, b = wl.road_works(x, max(BLOCK_Z) + 2, sides=(side,), barrier_gap=5.5)
        cones += c
        barriers += b
    objects += wl.scenery(UNION_X, 32.0, TREES, cones, barriers)
    objects.append(wl.hedges(-29.5, 29.5, -29.5, 29.5))
    objects.append(wl.DEVELOPER_TOOLS)
    objects.append(SERVICES)
    return {"name": "economy", "navigation": {"cell_size": 0.25, "agent_radius": 0.4}, "objects": objects}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    write(os.path.join(PREFABS, "worker.json"), worker_prefab())
    write(os.path.join(PREFABS, "rock_station.json"), station_prefab("rock"))
    write(os.path.join(PREFABS, "asphalt_station.json"), station_prefab("asphalt"))
    write(os.path.join(PREFABS, "material_source.json"), source_prefab())
    write(os.path.join(PREFABS, "bot.json"), bot_prefab())
    write(os.path.join(PREFABS, "money_item.json"), money_item_prefab())
    write(os.path.join(PREFABS, "holder.json"), holder_prefab())
    write(LEVEL, level())
