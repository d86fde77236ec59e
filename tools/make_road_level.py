#!/usr/bin/env python3
"""Writes a road level from its design row; run alone, the game's default level, road 1 of the
campaign: assets/levels/road.json, a street through a small town.

The street runs up the screen (towards -x) from the yard where the worker starts: the material
source, the rock station, the asphalt station behind its unlock holder and the shop booth. The
unions of road blocks lie one after the other along the street (tools/road_layout.py: a street
may bend and branch), houses stand on both sides, money lies along the way, and a record mover
rides out along the right-hand pavement. Beside the street, gates close the depots: second
material sources for the far unions, each opened by its own unlock holder, so refills there are a
short trip instead of a walk back to the yard. Both helper bots wait in the yard to be hired on
the shop panel.

Everything repeated is a prefab (assets/prefabs/: the block and its stages, the stations, the
material source, the holders, the money items, the bots, the worker), made by
tools/make_economy_level.py; this script only places them. The campaign's roads are written by
tools/make_campaign.py from the design rows of assets/campaign.json (docs/levels.md, "The
campaign", says what a row holds); DEFAULT_ROW below is road 1's.

Layout (world units, y up): the worker starts at the origin; the camera follows it from +x,
looking along -x, so screen up is world -x and screen right is world +z.

Run from the project root: tools/make_road_level.py
"""
import copy
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_economy_level as el  # noqa: E402
import make_worker_level as wl  # noqa: E402
import road_layout as rl  # noqa: E402
import road_town as rt  # noqa: E402

ROOT = wl.ROOT
LEVEL = os.path.join(ROOT, "assets", "levels", "road.json")

# Road 1's design row; a row of assets/campaign.json gives what differs from it.
DEFAULT_ROW = {
    "seed": 1,
    "legs": [{"unions": [3, 4, 4, 5]}],
    "depots": [{"leg": 1, "at": 58, "side": "left", "price": 100, "rate": 40}],
    "asphalt": {"price": 60, "rate": 30},
    "shop": {"heap": [50, 150], "speed": [80, 160]},
    "money": {"yard": 30, "street": 40, "record": 50},
    "yard": {},
    "worker_piece": 130,   # counted texels one piece of the worker's heap pays for
    "stage_max": 520,      # texels that finish a painted stage, of its 32 x 32
    "houses": {"empty": 0.0},
    "trees": 0,
}
ROW_KEYS = set(DEFAULT_ROW)

HEDGE_Z = rt.HEDGE_Z
YARD_END = 17.0               # the hedge behind the yard
DEPOT_Z = 12.5                # a depot's source, beside the street
DEPOT_HALF = (3.9, 3.4)       # a depot's walls round its source: half the width along the street, and across
DEPOT_HOLDER_Z = 5.6
YARD_MONEY = [[2.0, 0.0, 1.5], [4.0, 0.0, 2.2], [6.0, 0.0, 2.9], [0.0, 0.0, -3.0], [-2.5, 0.0, 3.5]]
STREET_MONEY_Z = 4.6          # clear of the blocks (z in [-2, 2]) and of a brush painting their edge
# The yard's pieces and where they stand unless a row's "yard" moves them (x, z).
YARD_PLACES = {"source": wl.SOURCE, "rock_station": wl.ROCK_STATION, "asphalt_station": wl.ASPHALT_STATION,
               "asphalt_holder": el.HOLDER, "shop": el.SHOP_TRIGGER}
YARD_BOX = (-4.0, 14.0, -13.0, 13.0)   # where they may stand
YARD_WALK_X, YARD_WALK_SIZE = 5.0, [20, 1, 28]   # the yard's walk: its middle (z = 0) and size
LETTERS = "ABCDEFGHJKLMNPQRSTUVWXYZ"


class DesignError(Exception):
    """A design row that names something that is not there or cannot be built."""


def design(row):
    """The full design of a row: road 1's values for everything it does not give."""
    unknown = set(row) - ROW_KEYS
    if unknown:
        raise DesignError("unknown entries %s (a row holds %s)" % (sorted(unknown), ", ".join(sorted(ROW_KEYS))))
    d = copy.deepcopy(DEFAULT_ROW)
    for key, value in row.items():
        if isinstance(d[key], dict) and key != "yard":
            extra = set(value) - set(d[key])
            if extra:
                raise DesignError("%s: unknown entries %s" % (key, sorted(extra)))
            d[key].update(value)
        else:
            d[key] = copy.deepcopy(value)
    if sum(len(leg["unions"]) for leg in d["legs"]) == 0:
        raise DesignError("the road has no union")
    for name, at in d["yard"].items():
        if name not in YARD_PLACES:
            raise DesignError("yard: no piece \"%s\" (%s)" % (name, ", ".join(sorted(YARD_PLACES))))
        if not (YARD_BOX[0] <= at[0] <= YARD_BOX[1] and YARD_BOX[2] <= at[1] <= YARD_BOX[3]):
            raise DesignError("yard: %s at %s stands outside the yard" % (name, at))
    return d


class Road(rt.Town):
    """One road being built: its design, its legs and what is placed on them (the town along the
    streets comes from road_town.Town)."""

    def __init__(self, row, name="road"):
        self.d = design(row)
        self.name = name
        try:
            self.legs = rl.lay_out(self.d["legs"])
        except rl.LayoutError as e:
            raise DesignError(str(e))
        self.rng = random.Random(self.d["seed"])
        self.depots = []
        for i, dep in enumerate(self.d["depots"]):
            leg = dep.get("leg", 1) - 1
            if not 0 <= leg < len(self.legs):
                raise DesignError("depot %d stands on leg %d, which the road does not have" % (i + 1, leg + 1))
            side = {"left": -1, "right": 1}.get(dep.get("side", "left"))
            if side is None:
                raise DesignError("depot %d: side is left or right" % (i + 1))
            self.depots.append((self.legs[leg], float(dep["at"]), side, dep["price"], dep["rate"]))
        # Union by union in repair order: (leg, local x of each block).
        self.unions = [(leg, xs) for leg in self.legs for xs in leg.union_xs]

    def yard_at(self, name):
        default = YARD_PLACES[name]
        if name not in self.d["yard"]:
            return default
        x, z = self.d["yard"][name]
        return [float(x), 0.0, float(z)]

    # ---- the road ------------------------------------------------------------------------------

    def block(self, leg, name, bid, x):
        wx, wz = leg.world(x, 0.0)
        b = el.block(name, bid, wx, wz)
        # Kerbs along the street's sides only: the blocks read as one road, tile after tile.
        along_x = leg.heading in ("up", "down")
        sides = ("Y_UP", "Y_DOWN") if along_x else ("Y_RIGHT", "Y_LEFT")
        zb = b["overrides"][""]["ZUB_Block"]
        for k in wl.KERBS:
            keep = k in sides
            zb[k] = keep
            b["overrides"]["Pieces/" + k] = {"active": keep, "MeshRenderer": wl.NO_SHADOW}
        if not along_x:
            b["overrides"]["Lines"] = {"rotation": [0, 90, 0]}  # the centre line runs along the street
        if self.d["stage_max"] != el.STAGE_MAX:
            for stage in b["children"][:2]:
                stage["overrides"][""]["ZUB_Dirty"]["_MAX"] = self.d["stage_max"]
        return b

    def block_ids(self):
        return ["%s%d" % (LETTERS[u].lower(), i + 1) for u, (_, xs) in enumerate(self.unions) for i in range(len(xs))]

    def road(self):
        unions = []
        for u, (leg, xs) in enumerate(self.unions):
            letter = LETTERS[u]
            unions.append({"name": "Union %d" % (u + 1), "id": "union_%d" % (u + 1), "active": False,
                           "components": [{"type": "ZUB_BlockUnion"}],
                           "children": [self.block(leg, "%s%d" % (letter, i + 1), "%s%d" % (letter.lower(), i + 1), x)
                                        for i, x in enumerate(xs)]})
        return {"name": "Road", "id": "repair",
                "components": [{"type": "ZUB_Repair", "_WIN_OPEN": ["@win_banner", "@confetti"],
                                "_BLOCKS": ["@union_%d" % (u + 1) for u in range(len(self.unions))]}],
                "children": unions}

    # ---- the field: hedges and ground ----------------------------------------------------------

    def field(self):
        """The hedged field (min x, max x, min z, max z): every street with its houses, and the yard."""
        x0, x1, z0, z1 = None, YARD_END, -HEDGE_Z, HEDGE_Z
        for leg in self.legs:
            b = leg.box(-leg.begin(), -(leg.end() - 0.5), -HEDGE_Z, HEDGE_Z)
            x0 = b[0] if x0 is None else min(x0, b[0])
            x1, z0, z1 = max(x1, b[1]), min(z0, b[2]), max(z1, b[3])
        return x0, x1, z0, z1

    def world(self):
        x0, x1, z0, z1 = self.field()
        gx0, gx1, gz0, gz1 = x0 - 0.5, x1 + 3.0, z0 - 8.5, z1 + 8.5
        objs = el.world()
        for o in objs:
            if o["name"] == "Ground":
                # The ground the worker stands on; the navigation mesh is the streets and the yard alone.
                length = gx1 - gx0
                zc, zs = (gz0 + gz1) / 2, gz1 - gz0
                zc, zs = (0 if zc == 0 else zc), (int(zs) if zs == int(zs) else zs)
                o["position"] = [(gx1 + gx0) / 2, -0.5, zc]
                o["components"] = [{"type": "BoxCollider", "size": [length, 1, zs]}, {"type": "ZUB_Ground"}] + \
                    wl.hidden_box([length, 1, zs])
            if o["name"] == "Asphalt holder":
                o["overrides"][""]["ZUB_Holder"].update({"_NUM_NEED": self.d["asphalt"]["price"],
                                                         "_NUM_PER_SECOND": self.d["asphalt"]["rate"]})
                o["position"] = self.yard_at("asphalt_holder")
            if o["name"] == "Material source":
                o["position"] = self.yard_at("source")
            if o["name"] == "Rock station":
                o["position"] = self.yard_at("rock_station")
            if o["name"] == "Asphalt station":
                o["position"] = self.yard_at("asphalt_station")
            if o["name"] == "Fence":
                at = self.yard_at("asphalt_station")
                o["position"] = [at[0] + 2.2, 0, at[2]]
            if o["name"] == "Shop trigger":
                o["position"] = self.yard_at("shop")
        for leg in self.legs:
            start, end = -leg.begin() if leg.index == 0 else 0.0, -leg.end()
            if leg.index == 0:
                start = 14.0
            objs.append(self.on_leg(leg, {
                "name": "Street walk" + self.suffix(leg), "position": [(start + end) / 2, -0.5, 0],
                "components": [{"type": "NavWalkable"}] + wl.hidden_box([start - end, 1, 2 * rl.STREET_HALF])}))
        objs.append({"name": "Yard walk", "position": [YARD_WALK_X, -0.5, 0],
                     "components": [{"type": "NavWalkable"}] + wl.hidden_box(YARD_WALK_SIZE)})
        return objs

    def walks(self):
        """Where the worker goes, as world boxes (min x, max x, min z, max z): every street with its
        pavements, the yard and the inside of every depot."""
        sx, _, sz = YARD_WALK_SIZE
        out = [leg.street_box() for leg in self.legs] + [(YARD_WALK_X - sx / 2, YARD_WALK_X + sx / 2, -sz / 2, sz / 2)]
        for leg, at, side, _, _ in self.depots:
            x, z = -at, side * DEPOT_Z
            out.append(leg.box(x - DEPOT_HALF[0], x + DEPOT_HALF[0], z - DEPOT_HALF[1], z + DEPOT_HALF[1]))
        return out

    @staticmethod
    def suffix(leg):
        return "" if leg.index == 0 else " %d" % (leg.index + 1)

    @staticmethod
    def on_leg(leg, obj):
        """`obj`, placed in `leg`'s frame: its position (and turn) made the world's."""
        if leg.index == 0:
            return obj
        obj["position"] = leg.point(*obj["position"])
        rotation = obj.get("rotation", [0, 0, 0])
        obj["rotation"] = [rotation[0], (rotation[1] + leg.yaw) % 360, rotation[2]]
        return obj

    # ---- depots --------------------------------------------------------------------------------

    def depot(self, n, leg, at, side, price, rate):
        """A second material source behind a gate beside the street; its holder opens the gate and
        shows the source."""
        tag = "" if n == 0 else " %d" % (n + 1)
        key = "" if n == 0 else "_%d" % (n + 1)
        x, z = -at, side * DEPOT_Z
        gate_z = z - side * 3.4
        gate = {"name": "Depot%s gate" % tag, "id": "depot%s_gate" % key, "position": [x, 0, gate_z], "components": [
            {"type": "BoxCollider", "size": [7, 2, 0.4], "center": [0, 1, 0]}],
            "children": [{"model": "../models/barrier.gltf", "name": "Barrier %d" % (i + 1), "position": [dx, 0, 0],
                          "overrides": {m: {"MeshRenderer": wl.NO_SHADOW} for m in ("Barrier", "Barrier/Red", "Barrier/White")}}
                         for i, dx in enumerate((-2.6, -0.9, 0.9, 2.6))]}
        # The yard behind the gate: walls on three sides keep the worker on the street until it opens.
        walls = [{"name": "Depot%s wall %d" % (tag, i + 1), "position": p, "components": [
            {"type": "BoxCollider", "size": s, "center": [0, 0.6, 0]}, {"type": "NavObstacle"}] + wl.box(s, (0.78, 0.7, 0.62))}
            for i, (p, s) in enumerate([([x - 3.7, 0, z - side * 0.2], [0.4, 1.2, 6.8]),
                                        ([x + 3.7, 0, z - side * 0.2], [0.4, 1.2, 6.8]),
                                        ([x, 0, z + side * 3.2], [7.8, 1.2, 0.4])])]
        source = {"prefab": "../prefabs/material_source.json", "name": "Depot%s source" % tag,
                  "id": "depot%s_source" % key, "position": [x, 0.0, z], "active": False}
        holder_at = [x, 0.0, side * DEPOT_HOLDER_Z]
        holder = {"prefab": "../prefabs/holder.json", "name": "Depot%s holder" % tag, "position": holder_at,
                  "overrides": {"": {"ZUB_Holder": {"_SAVE_NAME": "HOLDER_DEPOT" + key, "_NUM_NEED": price,
                                                    "_NUM_PER_SECOND": rate, "_TO_BORN": ["@depot%s_source" % key],
                                                    "_TO_DIE": ["@depot%s_gate" % key]}}}}
        sign = {"name": "Depot%s sign" % tag, "position": [x, 3.3, holder_at[2]],
                "components": [wl.text("Depot", 64)]}
        return [self.on_leg(leg, o) for o in [gate, source, holder, sign] + walls]

    def all_depots(self):
        out = []
        for n, (leg, at, side, price, rate) in enumerate(self.depots):
            out += self.depot(n, leg, at, side, price, rate)
        return out

    # ---- money ---------------------------------------------------------------------------------

    def money(self):
        m = self.d["money"]
        items = [{"prefab": "../prefabs/money_item.json", "name": "Money %d" % (i + 1), "position": p,
                  "overrides": {"": {"ZUB_Stuf": {"_NUM": m["yard"]}}}} for i, p in enumerate(YARD_MONEY)]
        # Along the street beside the later unions, alternating sides: worth a detour while painting.
        n = len(items)
        for u, (leg, xs) in enumerate(self.unions[1:]):
            for i, x in enumerate(xs[:-1]):
                side = 1 if (i + u) % 2 == 0 else -1
                n += 1
                items.append({"prefab": "../prefabs/money_item.json", "name": "Money %d" % n,
                              "position": leg.point(x - rl.BLOCK_STEP / 2, 0.0, side * STREET_MONEY_Z),
                              "overrides": {"": {"ZUB_Stuf": {"_NUM": m["street"]}}}})
        # A bundle that rides out along the right-hand pavement and leaves a money item where it stops.
        return items + el.record_mover([2.0, 0.0, 6.0], [[-6.0, 0.0, 6.0], [-28.0, 0.0, 6.0], [-28.0, 0.0, 5.2]],
                                       [270, 270, 180], [-28.0, 0.0, 4.8], {"": {"ZUB_Stuf": {"_NUM": m["record"]}}})

    # ---- the player and the interface ----------------------------------------------------------

    def player(self):
        p = el.player()
        p["children"].append(celebration())
        for node in ("RockCarry", "AsphaltCarry", "RockStation", "AsphaltStation"):
            p["overrides"].setdefault("View/Model/" + node + "/Brush", {})["ZUB_Brush"] = \
                {"_PRICE_ONE": self.d["worker_piece"]}
        return p

    def bots(self):
        out = el.bots()
        source = self.yard_at("source")
        for o in out:
            if o["name"].endswith(" refill"):
                o["position"] = source
        return out

    def progress_display(self):
        """The percentage of the stage being painted, under the money panel."""
        ids = self.block_ids()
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

    def canvas(self):
        c = el.canvas()
        c["children"].insert(1, self.progress_display())
        prices = {"SHOP_HEAP": self.d["shop"]["heap"], "SHOP_SPEED": self.d["shop"]["speed"]}
        for shop in find_all(c, "ZUB_Shop"):
            for level, price in zip(shop["_LEVELS"], prices[shop["_SAVE_NAME"]]):
                level["PRICE"] = price
        return c

    def level(self):
        objects = el.composition() + self.world() + self.all_depots() + self.money()
        objects.append(self.player())
        objects += self.bots()
        objects.append(self.road())
        objects.append(self.canvas())
        objects.append(wl.win_banner())
        objects += self.scenery()
        x0, x1, z0, z1 = self.field()
        objects.append(wl.hedges(x0, x1, z0, z1))
        objects.append(wl.DEVELOPER_TOOLS)
        objects.append(el.SERVICES)
        return {"name": self.name, "navigation": {"cell_size": 0.25, "agent_radius": 0.4}, "objects": objects}


def find_all(obj, type_name):
    out = [c for c in obj.get("components", []) if c["type"] == type_name]
    for child in obj.get("children", []):
        out += find_all(child, type_name)
    return out


def celebration():
    """Shown with the banner at the win: confetti over the worker, wherever it finished the road."""
    return {"name": "Confetti", "id": "confetti", "active": False, "position": [0, 3.5, 0], "components": [
        {"type": "ParticleEffect", "play_on_wake": True, "loop": True, "rate": 70, "lifetime": 1.8, "speed": 4.5,
         "size": 0.35, "color": wl.color(1.0, 0.8, 0.3)}]}


def level(row=None, name="road"):
    """The level of a design row (road 1's without one)."""
    return Road(row or {}, name).level()


if __name__ == "__main__":
    el.write(LEVEL, level())
