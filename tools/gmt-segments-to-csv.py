#!/usr/bin/env python3
"""GMT multi-segment text (as from `gmt coast -E... -M`) to a CSV of WKT
polygons that ogr2ogr turns into a shapefile:

    gmt coast -EJP -M | tools/gmt-segments-to-csv.py --per-segment > jp.csv
    ogr2ogr -f "ESRI Shapefile" jp.shp jp.csv -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO

--per-segment makes each segment a polygon of its own (Japan island by
island); --closed-only keeps only the segments that end where they start
(GSHHG's shorelines come cut at the edges of its bins, and only an island
wholly inside one bin is a whole island); otherwise each country
("> NAME Segment N" headers) becomes one MULTIPOLYGON. A "-Ph" segment is a hole of the polygon before it.

Longitudes are brought to -180..180 as world maps draw them, so countries
across the antimeridian span the whole map. GMT writes them as 0..360 with a
jump at 0/360 for outlines across Greenwich (such a segment is wrapped point
by point) and continuously past 180 otherwise (Alaska at 190): a segment
wholly east of 180 moves by -360, one that straddles 180 is kept whole, up
to about 191 degrees.
"""
import re
import sys

HEADER = re.compile(r"^>\s*(-Ph\s+)?\s*(.*?)\s+Segment\s+\d+\s*$")


def read_segments(lines):
    """Yields (name, is_hole, [(x, y), ...]) in input order."""
    name, hole, points = None, False, []
    for line in lines:
        if line.startswith(">"):
            if points:
                yield name, hole, points
            m = HEADER.match(line)
            name = m.group(2) if m else line[1:].strip()
            hole = bool(m and m.group(1))
            points = []
        elif line.strip():
            x, y = line.split()[:2]
            points.append((float(x), float(y)))
    if points:
        yield name, hole, points


def wrapped(points):
    if any(abs(b[0] - a[0]) > 180 for a, b in zip(points, points[1:])):
        return [(x - 360 if x > 180 else x, y) for x, y in points]
    if min(x for x, _ in points) >= 180:
        return [(x - 360, y) for x, y in points]
    return points


def ring_text(points):
    if points[0] != points[-1]:
        points = points + [points[0]]
    return "(" + ",".join(f"{x!r} {y!r}" for x, y in points) + ")"


def main():
    per_segment = "--per-segment" in sys.argv[1:]
    closed_only = "--closed-only" in sys.argv[1:]
    out = sys.stdout
    out.write("name,wkt\n")
    countries = {}  # name -> list of polygons, each a list of rings
    order = []
    n = 0
    for name, hole, points in read_segments(sys.stdin):
        if len(points) < 3 or (closed_only and points[0] != points[-1]):
            continue
        points = wrapped(points)
        if per_segment:
            if hole:
                continue  # a lake of the island before: not a shape of its own
            out.write(f'"{name} {n}","POLYGON({ring_text(points)})"\n')
            n += 1
            continue
        if name not in countries:
            countries[name] = []
            order.append(name)
        if hole and countries[name]:
            countries[name][-1].append(points)
        else:
            countries[name].append([points])
    for name in order:
        polygons = ",".join("(" + ",".join(ring_text(r) for r in rings) + ")" for rings in countries[name])
        out.write(f'"{name}","MULTIPOLYGON({polygons})"\n')


if __name__ == "__main__":
    main()
