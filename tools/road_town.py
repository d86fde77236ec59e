"""The town along a road's streets: houses on both sides, sandy road beds and pavements that leave
room where streets join, rows of trees outside the hedges, trees on empty plots and on the open
grass, and cones and barriers at the dead ends. Nothing here takes part in the game.

No house or tree may stand where the worker goes (the streets with their pavements, the yard, the
depots; the yard's own four trees stand in its far corners) nor hide any of that from the camera,
which follows the worker from behind and above (+x, up): a thing h tall hides the ground for
SIGHT * h up the screen beyond it. So the houses on the camera's side of a street that runs across
the screen stand back (HOUSE_BACK_Z), and a house or tree that would still hide a walk is left out.

`Town` is the half of make_road_level.Road that builds it, from the road's legs, design, depots
and seeded random source.
"""
import make_worker_level as wl
import road_layout as rl

HOUSE_Z = 10.5                # house centres, either side of the street
HOUSE_BACK_Z = 13.0           # or, where a house there would hide the street from the camera, this far
HOUSE_STEP = 7.0
HOUSE_TOP = 4.1               # the house model's chimney
TREE_TOP = 2.7                # the tree model's crown, at scale 1
TREE_SCALES = (1.1, 1.6)      # the loose trees' sizes
SIGHT = 18.0 / 24.0           # the camera's offset from the worker: 18 back (+x) for 24 up
HEDGE_Z = 16.5                # the hedges behind the houses, round the depots and the yard
WALLS = [(0.98, 0.9, 0.76), (0.95, 0.8, 0.66), (0.85, 0.9, 0.8), (0.93, 0.86, 0.95), (0.99, 0.95, 0.85)]
ROOFS = [(0.85, 0.35, 0.23), (0.45, 0.52, 0.7), (0.55, 0.35, 0.25), (0.8, 0.5, 0.2), (0.4, 0.6, 0.45)]


class Town:
    def reserved(self, leg, s, side):
        """Whether a house plot at distance s on `side` of `leg` is kept for something else."""
        if leg.index == 0 and ((s < 6 and side == 1) or (s < 12 and side == -1)):
            return True  # the material source and the shop at the yard's right, the stations at its left
        return any(dleg is leg and dside == side and abs(s - at) < 6.5 for dleg, at, dside, _, _ in self.depots)

    def streets_near(self, box, grow):
        return any(rl.overlap(box, leg.street_box(grow)) for leg in self.legs)

    def houses(self):
        out, n, placed = [], 0, []
        empty = self.d["houses"]["empty"]
        self.lots = []
        for leg in self.legs:
            s = 4.0 if leg.index == 0 else rl.STREET_HALF + 4.0
            end = leg.end() + 2
            while s < end:
                x = -s
                for side in (-1, 1):
                    if self.reserved(leg, s, side):
                        continue
                    plot = self.plot(leg, x, side, placed)
                    if plot is None:
                        continue
                    z, (wx, wz), box = plot
                    placed.append(box)
                    if empty > 0 and self.rng.random() < empty:
                        self.lots.append((wx, wz))  # an empty plot: a tree grows there
                        continue
                    look = (n * 7 + (3 if side > 0 else 0) + self.d["seed"] - 1) % len(WALLS)
                    out.append(self.on_leg(leg, {
                        "name": "House %d" % (n + 1), "position": [x, 0, z],
                        "components": [{"type": "BoxCollider", "size": [4, 3, 4], "center": [0, 1.5, 0]},
                                       {"type": "NavObstacle"}],
                        "children": [{"model": "../models/house.gltf", "name": "Model",
                                      "rotation": [0, 0 if side < 0 else 180, 0],
                                      "overrides": {"House": {"MeshRenderer": {"color": wl.color(*WALLS[look])}},
                                                    "House/Roof": {"MeshRenderer": {
                                                        "color": wl.color(*ROOFS[(look + n) % len(ROOFS)])}}}}]}))
                    if leg.index != 0:
                        # The model turns with the street; its object keeps the collider square.
                        model = out[-1]["children"][0]
                        model["rotation"] = [0, (model["rotation"][1] + leg.yaw) % 360, 0]
                        del out[-1]["rotation"]
                    n += 1
                s += HOUSE_STEP
        self.house_boxes = placed
        return out

    def plot(self, leg, x, side, placed):
        """The house plot at local x on `side` of `leg`: (local z, world centre, world box), at
        HOUSE_Z or set back to HOUSE_BACK_Z, clear of the streets, of the plots `placed` and of the
        camera's view of every walk; None when neither is."""
        for z in (side * HOUSE_Z, side * HOUSE_BACK_Z):
            wx, wz = leg.world(x, z)
            box = (wx - 2.0, wx + 2.0, wz - 2.0, wz + 2.0)
            if self.streets_near(box, 0.5) or any(rl.overlap(box, p) for p in placed):
                return None
            if not self.hides_walk(box, HOUSE_TOP):
                return z, (wx, wz), box
        return None

    def hides_walk(self, box, height):
        """Whether a thing `height` tall on the world `box` stands on a walk or hides a part of one
        (grown by the worker's half width) from the camera."""
        x0, x1, z0, z1 = box
        shade = (x0 - SIGHT * height, x1, z0, z1)
        return any(rl.overlap(shade, (a - 0.5, b + 0.5, c - 0.5, d + 0.5)) for a, b, c, d in self.walks())

    def scenery(self):
        """The street's look: grass, sandy road beds, pavements, trees between the houses, cones and
        barriers at the dead ends. Nothing here takes part in the game."""
        houses = self.houses()
        x0, x1, z0, z1 = self.field()
        grass_at, grass = [-40, -0.05, 0], [320, 320]
        if x0 < -180 or z0 < -140 or z1 > 140:
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            side = max(320, x1 - x0 + 200, z1 - z0 + 200)
            grass_at, grass = [cx, -0.05, cz], [side, side]
        objs = [
            {"name": "Sun", "rotation": [50, 310, 0],
             "components": [{"type": "DirectionalLight", "intensity": 1.15, "shadow_strength": 0.65}]},
            {"name": "Grass", "position": grass_at, "components": wl.plane(grass, wl.GRASS)},
        ]
        for leg in self.legs:
            objs += self.street_look(leg)
        # Rows of trees outside the hedges along every street, the yard's own, a few past each
        # dead end, one on each empty plot and the row's loose ones; none on a street or a house.
        along = []
        for leg in self.legs:
            x = -7.5 if leg.index == 0 else -(rl.STREET_HALF + 7.5)
            while x > -leg.end():
                for side in (-1, 1):
                    along.append((leg.world(x, side * (HEDGE_Z + 2.0)), 1.2 + 0.1 * ((int(-x) // 7) % 3)))
                x -= 7.0
        trees = [t for t in along if not self.in_town(t[0], TREE_TOP * t[1])]
        # The yard's own four stand in its far corners by the hedge, clear of its pieces and of the start.
        trees += [((12, -12), 1.2), ((15, -6), 1.3), ((15, 8), 1.2), ((12, 13), 1.4)]
        more = []
        for leg in self.legs:
            if leg.dead_end():
                e = -leg.end()
                more += [(leg.world(e - 6, -4), 1.5), (leg.world(e - 8, 3), 1.4), (leg.world(e - 4, 9), 1.3)]
        more += [((x, z), 1.1 + 0.1 * (i % 4)) for i, (x, z) in enumerate(self.lots)]
        trees += [(at, sc) for at, sc in more if not self.hides_walk(tree_box(at), TREE_TOP * sc)]
        trees += self.loose_trees((x0, x1, z0, z1))
        palette = [None, wl.ORANGE, None, wl.AUTUMN, None, None, wl.ORANGE]
        objs += [wl.tree("Tree %d" % (i + 1), at, sc, palette[i % len(palette)]) for i, (at, sc) in enumerate(trees)]
        cones, barriers = [], []
        for leg in self.legs:
            if not leg.dead_end():
                continue
            e = -leg.end()
            cones += [leg.world(e + 3.0, z) for z in (-2.4, -0.8, 0.8, 2.4)]
            barriers += [(leg.world(e + 1.5, z), (90 + leg.yaw) % 360) for z in (-1.7, 0.0, 1.7)]
        cone = {m: {"MeshRenderer": wl.NO_SHADOW} for m in ("Cone", "Cone/Band")}
        objs += [{"model": "../models/cone.gltf", "name": "Cone %d" % (i + 1), "position": [x, 0, z], "overrides": cone}
                 for i, (x, z) in enumerate(cones)]
        barrier = {m: {"MeshRenderer": wl.NO_SHADOW} for m in ("Barrier", "Barrier/Red", "Barrier/White")}
        objs += [{"model": "../models/barrier.gltf", "name": "Barrier %d" % (i + 1), "position": [x, 0, z],
                  "rotation": [0, yaw, 0], "overrides": barrier} for i, ((x, z), yaw) in enumerate(barriers)]
        return [{"name": "Scenery", "children": objs + houses}]

    def street_look(self, leg):
        """A leg's sandy road bed and its pavements, which leave room where other streets join."""
        tag = self.suffix(leg)
        begin = 14.0 if leg.index == 0 else 0.0
        end = -leg.end()
        bed_end = end if leg.dead_end() else -(max(c.at for c in leg.children) + 2.8)
        bed_begin = begin if leg.index == 0 else 2.8
        length = bed_begin - bed_end
        bed = wl.box([length, 0.04, 5.6], wl.SAND)
        bed[1]["cast_shadows"] = False
        out = [self.on_leg(leg, {"name": "Road bed" + tag, "position": [(bed_begin + bed_end) / 2, -0.03, 0],
                                 "components": bed})]
        walk_begin = begin if leg.index == 0 else -rl.STREET_HALF
        for side in (-1, 1):
            cuts = sorted(leg.openings(side))
            pieces, at = [], -walk_begin
            for a, b in cuts:
                if a > at:
                    pieces.append((at, a))
                at = max(at, b)
            if at < -end:
                pieces.append((at, -end))
            for k, (a, b) in enumerate(pieces):
                walk = wl.box([b - a, 0.06, 3.0], wl.PATH)
                walk[1]["cast_shadows"] = False
                name = "Pavement %s%s%s" % ("left" if side < 0 else "right", tag, "" if k == 0 else " %d" % (k + 1))
                centre = (walk_begin + end) / 2 if not cuts and leg.index == 0 else -(a + b) / 2
                out.append(self.on_leg(leg, {"name": name, "position": [centre, -0.02, side * 5.5], "components": walk}))
        if not leg.dead_end() and not any(c.turn == "straight" for c in leg.children):
            # Across the street's end, where it turns: the far pavement goes on round the corner.
            e = -leg.end()
            cap = wl.box([3.0, 0.06, 2 * rl.STREET_HALF], wl.PATH)
            cap[1]["cast_shadows"] = False
            out.append(self.on_leg(leg, {"name": "Pavement end" + tag, "position": [e + 1.5, -0.02, 0], "components": cap}))
        return out

    def in_town(self, at, top):
        """Whether a tree `top` tall at `at` would stand on a street or a house plot, or hide a walk."""
        box = tree_box(at)
        return self.streets_near(box, 0.5) or any(rl.overlap(box, h) for h in self.house_boxes) or \
            self.hides_walk(box, top)

    def loose_trees(self, field):
        """A row's "trees": that many more, scattered over the field's open grass."""
        out, tries = [], 0
        x0, x1, z0, z1 = field
        while len(out) < self.d["trees"] and tries < 2000:
            tries += 1
            x, z = round(self.rng.uniform(x0 + 2, x1 - 2), 1), round(self.rng.uniform(z0 + 2, z1 - 2), 1)
            if self.in_town((x, z), TREE_TOP * TREE_SCALES[1]) or (x > -14 and abs(z) < 16):
                continue
            if any(abs(x - a) < 3 and abs(z - b) < 3 for (a, b), _ in out):
                continue
            out.append(((x, z), round(self.rng.uniform(*TREE_SCALES), 2)))
        return out


def tree_box(at):
    """The ground a tree at `at` takes, crown and all, as a world box."""
    x, z = at
    return x - 1.5, x + 1.5, z - 1.5, z + 1.5

