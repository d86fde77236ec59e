#!/usr/bin/env python3
"""Writes every road of the campaign from its design row in assets/campaign.json.

Each road of the campaign names its level file and carries the design row that file is made
from (tools/make_road_level.py builds it; docs/levels.md, "The campaign", lists what a row holds).
A designer adds a road by adding a row and running this script; road 1's row makes
assets/levels/road.json, the game's default level.

  tools/make_campaign.py            writes every road's level
  tools/make_campaign.py --check    writes nothing; fails when a level file is not what its row
                                    makes, or a row cannot be played at every tier

Run from the project root.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_road_level as rl  # noqa: E402

ROOT = rl.ROOT
CAMPAIGN = os.path.join(ROOT, "assets", "campaign.json")


def text(data):
    return json.dumps(data, indent=1) + "\n"


def affordable(road, beyond):
    """Why the road's yard money cannot pay its asphalt holder at some tier, or None. The asphalt
    station is the one purchase a road cannot be won without; the yard's money is what a player
    has before the first union needs asphalt."""
    d = road.d
    yard = d["money"]["yard"] * len(rl.YARD_MONEY)
    price = d["asphalt"]["price"]
    if yard < price:
        return "the yard's money ($%d) does not pay the asphalt holder ($%d)" % (yard, price)
    # Prices grow by `prices` a tier and money by `money`: the gap must never close.
    if beyond and yard * beyond["money"] < price * beyond["prices"]:
        return ("at higher tiers the asphalt holder ($%d, +%d%% a tier) outgrows the yard's money ($%d, +%d%% a "
                "tier)" % (price, beyond["prices"] * 100, yard, beyond["money"] * 100))
    return None


def main(argv):
    check = "--check" in argv
    with open(CAMPAIGN) as f:
        campaign = json.load(f)
    beyond = campaign.get("beyond")
    problems = 0
    for n, entry in enumerate(campaign["roads"], 1):
        path = os.path.join(os.path.dirname(CAMPAIGN), entry["level"])
        name = os.path.splitext(os.path.basename(path))[0]
        try:
            road = rl.Road(entry.get("design", {}), name)
        except rl.DesignError as e:
            print("road %d (%s): %s" % (n, entry["level"], e))
            problems += 1
            continue
        why = affordable(road, beyond)
        if why:
            print("road %d (%s): %s" % (n, entry["level"], why))
            problems += 1
        made = text(road.level())
        if check:
            try:
                with open(path) as f:
                    same = f.read() == made
            except OSError:
                same = False
            if not same:
                print("road %d: %s is not what its design row makes (run tools/make_campaign.py)" % (n, entry["level"]))
                problems += 1
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(made)
            print("wrote", os.path.relpath(path, ROOT))
    if check:
        print("campaign: %d road%s, %s" % (len(campaign["roads"]), "" if len(campaign["roads"]) == 1 else "s",
                                           "every level is made by its row" if not problems else
                                           "%d problem%s" % (problems, "" if problems == 1 else "s")))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
