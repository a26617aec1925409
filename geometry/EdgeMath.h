#pragma once
// The per-edge arithmetic of the label search, in doubles, on coordinates
// relative to the shape's first vertex. The search only steers by these
// values; where the chosen point must be right, the exact predicates
// (ExactPredicates.h) decide. Each test is complete on its own, without the
// pruning an index does, so an index that visits fewer edges finds the same
// answer as a walk over every edge.

namespace kernmark {

// The reciprocal of an edge's squared length, which every distance to the
// edge uses: the edge from a to b is (dx, dy) = b - a, exact on the grid.
inline double InverseSquaredLength(double dx, double dy) { return 1 / (dx * dx + dy * dy); }

// Where p projects onto the line of the segment from a to a + (dx, dy),
// whose InverseSquaredLength is `inverse`: 0 at a, 1 at its other end.
inline double ProjectionOnEdge(double ax, double ay, double dx, double dy, double inverse, double px, double py) {
    return ((px - ax) * dx + (py - ay) * dy) * inverse;
}

// The point of that segment nearest p: the projection clamped to the
// segment; at either end it is the end exactly, as a + (dx, dy) is b
// exactly on the grid.
inline void NearestPointOnEdge(double ax, double ay, double dx, double dy, double inverse, double px, double py,
                               double& qx, double& qy) {
    double t = ProjectionOnEdge(ax, ay, dx, dy, inverse, px, py);
    t = t > 0 ? t : 0;  // as SSE2's maxpd and minpd take them (NearEdges)
    t = t < 1 ? t : 1;
    qx = ax + t * dx;
    qy = ay + t * dy;
}

// The squared distance from p to that segment.
inline double DistanceSquaredToEdge(double ax, double ay, double dx, double dy, double inverse, double px, double py) {
    double qx = 0;
    double qy = 0;
    NearestPointOnEdge(ax, ay, dx, dy, inverse, px, py, qx, qy);
    const double ex = px - qx;
    const double ey = py - qy;
    return ex * ex + ey * ey;
}

// The squared distance from p to the box; 0 inside it.
inline double DistanceSquaredToBox(double minX, double minY, double maxX, double maxY, double px, double py) {
    const double dx = px < minX ? minX - px : (px > maxX ? px - maxX : 0.0);
    const double dy = py < minY ? minY - py : (py > maxY ? py - maxY : 0.0);
    return dx * dx + dy * dy;
}

// Whether a box at squared distance `boxSquared` may still hold an edge
// whose computed squared distance is below `best`. An edge's computed
// distance can fall short of its true one by rounding (its nearest point is
// formed from coordinates below 2^33, so it is off by less than 2^-18); the
// margin covers that, so no edge the plain walk would take is skipped.
inline bool BoxMayBeNearer(double boxSquared, double best) { return boxSquared * (1 - 0x1p-17) - 0x1p-17 < best; }

// The even-odd count, as ExactPredicates' CrossesRayRight, for a point that
// need not lie on the grid. The ends are compared first, so an edge wholly
// to the left of p never counts, whatever the rounding of the cross product.
inline bool CrossesRayRightApprox(double ax, double ay, double bx, double by, double px, double py) {
    if ((ay > py) == (by > py)) return false;
    if (ax > px && bx > px) return true;
    if (ax < px && bx < px) return false;
    const double o = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return by > ay ? o > 0 : o < 0;
}

}  // namespace kernmark
