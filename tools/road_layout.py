"""The street of a road level, laid out from its design row: legs of street, the blocks on them,
and the places beside them.

A road's street is a tree of straight legs. The first leg runs up the screen (towards -x) from
the yard at the origin; every other leg starts on an earlier one ("from", counted from 1; the one
before by default), at its end or `at` units along it, and turns "left", "right" or goes
"straight" on. The unions lie on the legs in
the order the legs are listed, each leg's unions in its own order, so the repair order walks the
tree leg by leg.

Everything along a leg is worked out in the leg's own frame, the frame the first leg has in the
world: local x runs from 0 at the leg's start towards -x along the leg, local z to the right of
the way it runs. `Leg.world` turns a local place into the world; on the first leg it is the
identity and hands back the very numbers it was given, so a straight road is written exactly as
the one-leg generator wrote it.
"""

BLOCK_STEP = 5.0       # block centres along a leg: 4 wide, 1 apart (more than a brush)
UNION_GAP = 1.5        # and this much more between unions
FIRST_LEAD = 8.0       # the first leg's first block, from the yard's origin
BRANCH_LEAD = 10.0     # a later leg's first block, from the street it leaves
CORNER = 10.0          # a leg's end, where the next one starts by default, past its last block
STREET_HALF = 7.0      # the street between the house rows, |local z| up to this
DEAD_END = 6.0         # a street with nothing after it ends this far past its last block
YARD_START = -14.0     # the first leg's street begins in the yard (local x = 14)

DIRECTIONS = {"up": (-1.0, 0.0), "right": (0.0, 1.0), "down": (1.0, 0.0), "left": (0.0, -1.0)}
YAWS = {"up": 0, "right": 90, "down": 180, "left": 270}
TURNS = {"left": {"up": "left", "left": "down", "down": "right", "right": "up"},
         "right": {"up": "right", "right": "down", "down": "left", "left": "up"},
         "straight": {d: d for d in DIRECTIONS}}


class LayoutError(Exception):
    """A design row that cannot be laid out (streets that cross, a block in a junction)."""


class Leg:
    def __init__(self, index, start, heading, unions, lead, parent=None, at=None, turn=None):
        self.index = index
        self.start = start              # world (x, z) of local x = 0
        self.heading = heading          # "up", "right", "down" or "left"
        self.unions = unions            # blocks per union on this leg
        self.lead = lead                # distance from the start to the first block's centre
        self.parent = parent
        self.at = at                    # distance along the parent where this leg starts
        self.turn = turn
        self.children = []              # legs that start on this one
        self.union_xs = []              # local x of every block, union by union
        s = lead
        for count in unions:
            xs = []
            for _ in range(count):
                xs.append(-s)
                s += BLOCK_STEP
            self.union_xs.append(xs)
            s += UNION_GAP

    @property
    def yaw(self):
        return YAWS[self.heading]

    def last_block(self):
        """Distance along the leg of its last block's centre (its lead before the first)."""
        return -self.union_xs[-1][-1] if self.union_xs else self.lead - BLOCK_STEP

    def default_end(self):
        return self.last_block() + CORNER

    def end(self):
        """Distance along the leg where its street stops: past the crossing of a leg that starts
        at its end, else DEAD_END past its last block."""
        ends = [c.at + STREET_HALF for c in self.children if c.at >= self.last_block()]
        return max(ends) if ends else self.last_block() + DEAD_END

    def dead_end(self):
        return not any(c.at >= self.last_block() for c in self.children)

    def begin(self):
        """Distance along the leg where its street begins."""
        return YARD_START if self.parent is None else 0.0

    def world(self, x, z):
        """World (x, z) of the local place (x, z)."""
        if self.index == 0:
            return x, z
        dx, dz = DIRECTIONS[self.heading]
        rx, rz = dz, -dx   # the right-hand side of the way the leg runs
        s, t = -x, z
        return self.start[0] + s * dx + t * rx, self.start[1] + s * dz + t * rz

    def point(self, x, y, z):
        """A world position [x, y, z] of the local place (x, y, z)."""
        wx, wz = self.world(x, z)
        return [wx, y, wz]

    def box(self, x0, x1, z0, z1):
        """World box (min x, max x, min z, max z) of a local box."""
        a = self.world(x0, z0)
        b = self.world(x1, z1)
        return min(a[0], b[0]), max(a[0], b[0]), min(a[1], b[1]), max(a[1], b[1])

    def street_box(self, grow=0.0):
        return self.box(-self.begin(), -self.end(), -STREET_HALF - grow, STREET_HALF + grow)

    def openings(self, side):
        """Stretches of distance along this leg where a later leg leaves it on `side` (+1 right,
        -1 left)."""
        out = []
        for c in self.children:
            if c.turn == "straight":
                continue
            leaves = 1 if TURNS["right"][self.heading] == c.heading else -1
            if leaves == side:
                out.append((c.at - STREET_HALF, c.at + STREET_HALF))
        return out


def overlap(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


def lay_out(legs_row):
    """The legs of a design row's "legs" list, checked: streets meet only where a leg starts."""
    legs = []
    for i, row in enumerate(legs_row):
        unions = list(row["unions"])
        if i == 0:
            if "from" in row or "turn" in row or "at" in row:
                raise LayoutError("the first leg starts in the yard: no \"from\", \"turn\" or \"at\"")
            legs.append(Leg(0, (0, 0), "up", unions, row.get("lead", FIRST_LEAD)))
            continue
        parent_index = row.get("from", i) - 1   # legs are counted from 1, as a designer does
        if not 0 <= parent_index < i:
            raise LayoutError("leg %d starts from leg %d, which is not an earlier leg" % (i + 1, parent_index + 1))
        parent = legs[parent_index]
        turn = row.get("turn", "straight")
        if turn not in TURNS:
            raise LayoutError("leg %d: turn \"%s\" is not left, right or straight" % (i + 1, turn))
        at = float(row.get("at", parent.default_end()))
        heading = TURNS[turn][parent.heading]
        start = parent.world(-at, 0.0)
        leg = Leg(i, start, heading, unions, float(row.get("lead", BRANCH_LEAD)), parent, at, turn)
        parent.children.append(leg)
        legs.append(leg)
    for leg in legs:
        for c in leg.children:
            # No block of the parent may lie in the crossing street.
            for xs in leg.union_xs:
                for x in xs:
                    if abs(-x - c.at) < STREET_HALF + 2.5:
                        raise LayoutError("leg %d: a block at %.1f lies in the street of leg %d" %
                                          (leg.index + 1, -x, c.index + 1))
            if c.lead < STREET_HALF + 2.5:
                raise LayoutError("leg %d: its first block (lead %.1f) lies in the street it leaves" %
                                  (c.index + 1, c.lead))
    # Streets that are not joined must keep apart, house rows and all.
    for a in legs:
        for b in legs:
            if b.index <= a.index or b.parent is a or a.parent is b or (a.parent is b.parent and a.parent):
                continue
            if overlap(a.street_box(6.0), b.street_box(6.0)):
                raise LayoutError("the streets of legs %d and %d run into each other" % (a.index + 1, b.index + 1))
    return legs
