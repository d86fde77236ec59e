#!/usr/bin/env python3
"""scripts/check-deps passes on a copy of the tree and fails on each planted fault."""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-deps")


def copy_tree(dest):
    for part in ("src", "docs"):
        shutil.copytree(os.path.join(ROOT, part), os.path.join(dest, part))


def run(root):
    p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def append(path, text):
    with open(path, "a") as f:
        f.write(text)


# Each fault: what is planted, and a piece of the message that must name it.
FAULTS = [
    ("an upward include: math includes the drawing",
     lambda r: append(f"{r}/src/platform/math/math.cpp", '\n#include "platform/draw/renderer.h"\n'),
     "kel_math does not declare kel_draw"),
    ("a game folder reaching the composition root",
     lambda r: append(f"{r}/src/core/zub_pull.cpp", '\n#include "game/main_installer.h"\n'),
     "game_core does not declare game_game"),
    ("a cycle of declared libraries: log declares the scene",
     lambda r: open(f"{r}/src/platform/log/CMakeLists.txt", "w").write("keldron_library(DEPENDS kel_scene)\n"),
     "the targets' dependencies form a cycle"),
    ("a cycle of includes, each one declared",
     lambda r: (open(f"{r}/src/platform/log/CMakeLists.txt", "w").write("keldron_library(DEPENDS kel_object)\n"),
                append(f"{r}/src/platform/log/log.cpp", '\n#include "platform/object/object.h"\n')),
     "form a cycle"),
    ("SQLite outside the store",
     lambda r: append(f"{r}/src/platform/scene/scene.cpp", "\n#include <sqlite3.h>\n"),
     "a SQLite header"),
    ("Bullet in a game folder",
     lambda r: append(f"{r}/src/worker/zub_driver.cpp", "\n#include <btBulletDynamicsCommon.h>\n"),
     "a Bullet header"),
    ("a folder with sources but no library",
     lambda r: (os.makedirs(f"{r}/src/loose"), open(f"{r}/src/loose/thing.cpp", "w").write("int x;\n")),
     "src/loose: has sources but no CMakeLists.txt"),
    ("a stale layer diagram",
     lambda r: append(f"{r}/src/platform/log/CMakeLists.txt", "# a note\n") or
               open(f"{r}/src/platform/math/CMakeLists.txt", "w").write("keldron_library(DEPENDS glm::glm kel_log)\n"),
     "the layer diagram differs"),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, "clean")
        copy_tree(clean)
        code, out = run(clean)
        if code != 0:
            failures.append("the unchanged tree fails:\n" + out)
        for name, plant, expected in FAULTS:
            root = os.path.join(tmp, str(abs(hash(name))))
            copy_tree(root)
            plant(root)
            code, out = run(root)
            if code == 0:
                failures.append(f"{name}: passed, but should fail")
            elif expected not in out:
                failures.append(f"{name}: failed without naming it ('{expected}' missing):\n{out}")
    for f in failures:
        print("FAIL " + f)
    if not failures:
        print(f"check-deps: passes on the tree and fails on all {len(FAULTS)} planted faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
