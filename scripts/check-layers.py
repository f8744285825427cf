#!/usr/bin/env python3
"""Checks that the game's folders include one another in one direction only.

A folder may include the engine, its own files and the folders below it:

    data < frame < objects < managers < ui < meta < level
    backdrop sits beside objects (it needs only the frame and data);
    cashout_client is a library of its own: the engine and nothing of the game.

The engine never includes the game. Prints every include against the layers and exits 1 when
there is one that scripts/layer-debt.txt does not list ("game/x.cpp -> game/y.h" a line: the
includes still to be turned round; a listed include that is gone must leave the list too).
"""
import os
import re
import sys

RANK = {"data": 0, "frame": 1, "objects": 2, "backdrop": 2, "managers": 3, "ui": 4, "meta": 5, "level": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(game|engine)/([^"]+)"', re.M)


def layer(path):
    """The layer of a path under game/ ("frame/cash/PPWrapper.h" -> "frame")."""
    return path.split("/", 1)[0]


def main(root):
    bad = []
    for top in ("engine", "game"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, os.path.join(root, top))
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    kind, target = m.group(1), m.group(2)
                    line = text.count("\n", 0, m.start()) + 1
                    where = f"{top}/{rel}:{line}: includes {kind}/{target}"
                    key = f"{top}/{rel} -> {kind}/{target}"
                    if top == "engine":
                        if kind == "game":
                            bad.append((key, where + " (the engine never includes the game)"))
                        continue
                    if kind == "engine":
                        continue
                    src, dst = layer(rel), layer(target)
                    if src == dst:
                        continue
                    if src == "cashout_client" or dst == "cashout_client":
                        if src == "cashout_client":
                            bad.append((key, where + " (the cash-out client needs only the engine)"))
                        elif RANK.get(src, 0) < RANK["frame"]:
                            bad.append((key, where))
                        continue
                    if src not in RANK or dst not in RANK:
                        bad.append((key, where + " (a folder without a layer)"))
                    elif RANK[dst] > RANK[src] or (RANK[dst] == RANK[src] and src != dst):
                        bad.append((key, where + f" ({src} may not include {dst})"))
    debt_path = os.path.join(root, "scripts", "layer-debt.txt")
    debt = set()
    if os.path.exists(debt_path):
        with open(debt_path, encoding="utf-8") as f:
            debt = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    found = {key for key, _ in bad}
    new = [where for key, where in bad if key not in debt]
    gone = sorted(debt - found)
    for where in new:
        print(where)
    for key in gone:
        print(f"{key}: no longer there; take it off scripts/layer-debt.txt")
    if new or gone:
        print(f"{len(new)} new includes against the layers, {len(gone)} listed ones gone", file=sys.stderr)
        return 1
    print(f"game/ includes along its layers, but for the {len(found)} listed in scripts/layer-debt.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
