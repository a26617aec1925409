#!/usr/bin/env python3
"""Compares two dumps of a file's label points (kernmark-label-dump, a line
a shape: "x y clearance stretch" or "none"), the earlier search's first:

    tools/clearance-against.py before.txt after.txt

Prints how many points moved, how many clearances fell by more than 1/1024
of the earlier one (the tolerance a label point is promised to), how many
shapes lost their point, and the largest fall; exits 1 where any fell that
far or was lost.

Below 256 grid units a clearance's 1/1024 is less than the quarter of a
grid unit the search can follow, and the point is a grid point: a fall
there of at most half a grid unit is counted apart ("within the grid") and
does not fail.
"""
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    before = open(sys.argv[1]).read().splitlines()
    after = open(sys.argv[2]).read().splitlines()
    if len(before) != len(after):
        sys.exit(f"{len(before)} shapes against {len(after)}: not dumps of one file")
    moved = worse = grid = lost = 0
    largest = 0.0
    for k, (b, a) in enumerate(zip(before, after)):
        if b == "none":
            continue
        if a == "none":
            lost += 1
            print(f"shape {k}: no point now")
            continue
        bx, by, bc, _ = b.split()
        ax, ay, ac, _ = a.split()
        bc, ac = float(bc), float(ac)
        moved += (bx, by) != (ax, ay)
        fall = (bc - ac) / bc if bc > 0 else 0.0
        largest = max(largest, fall)
        if ac < bc - bc / 1024:
            within_grid = bc < 256 and bc - ac <= 0.5
            grid += within_grid
            worse += not within_grid
            print(f"shape {k}: clearance {bc!r} then, {ac!r} now" + (" (within the grid)" if within_grid else ""))
    print(f"{sys.argv[2]}: {len(before)} shapes, {moved} moved, {worse} lower by more than 1/1024, "
          f"{grid} more within the grid, {lost} without a point, largest fall {largest * 1024:.3f}/1024")
    sys.exit(1 if worse or lost else 0)


if __name__ == "__main__":
    main()
