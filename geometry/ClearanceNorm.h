#pragma once
// What "room" means to the label search: the distance from a point to the
// edges in which the search measures it. The circle's is the plain one: a
// circle of radius d fits where the point is d from every edge. A text
// label is a rectangle: the axis-parallel rectangle of half-sides w s and
// h s centred at p fits exactly where no edge comes within
// max(|dx| / w, |dy| / h) < s of p, so that is the box's distance. Both are
// norms, so a cell's points lie within its radius in the norm of its centre
// and the branch and bound of PoleSearch holds for either; only the
// arithmetic per edge, per box and per cell differs, and it lives here.
//
// Every distance is handed on squared, as the circle's always was, so that
// comparisons, the edge tree's pruning and the near edges' keeping read
// alike for both. The box's cells are rectangles of its own shape (squares
// once x is divided by w and y by h), so that the search covers a long
// label's room with few cells.

#include <algorithm>
#include <cmath>

#include "CellBound.h"
#include "EdgeMath.h"
#include "RingSet.h"

namespace kernmark {

inline constexpr double kSqrt2 = 1.4142135623730951;

// The circle: Euclidean distance, square cells.
struct CircleNorm {
    static constexpr bool kEuclidean = true;

    // A cell's extent on each axis for a half side `half` in the norm's units.
    double AlongX(double half) const { return half; }
    double AlongY(double half) const { return half; }
    // How far the farthest point of the cell of half side `half` is from its centre.
    double Radius(double half) const { return half * kSqrt2; }
    // A bound at or above the distance between two points (dx, dy) apart.
    double Apart(double dx, double dy) const { return std::fabs(dx) + std::fabs(dy); }

    double EdgeSquared(const RingSet::Edge& e, double px, double py) const {
        return DistanceSquaredToEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, px, py);
    }
    double BoxSquared(double minX, double minY, double maxX, double maxY, double px, double py) const {
        return DistanceSquaredToBox(minX, minY, maxX, maxY, px, py);
    }
    EdgeBound BoundOver(const RingSet::Edge& e, double distance, double x, double y, double half) const {
        return EdgeBoundOver(e, distance, x, y, half);
    }
};

// The box of half-sides w s and h s, with the shorter of w and h one, so
// that a unit of its distance is never less than a grid unit on either
// axis: the search's grid tolerance then means what it means for the circle.
class BoxNorm {
public:
    // The label's shape, width to height (both > 0).
    BoxNorm(double width, double height)
        : w_(width / std::min(width, height)),
          h_(height / std::min(width, height)),
          inverseW_(1 / w_),
          inverseH_(1 / h_) {}

    static constexpr bool kEuclidean = false;

    double W() const { return w_; }
    double H() const { return h_; }
    double InverseW() const { return inverseW_; }
    double InverseH() const { return inverseH_; }

    double AlongX(double half) const { return half * w_; }
    double AlongY(double half) const { return half * h_; }
    double Radius(double half) const { return half; }
    double Apart(double dx, double dy) const { return std::max(std::fabs(dx) / w_, std::fabs(dy) / h_); }

    // The least over the segment of max(|dx| / w, |dy| / h), squared. Along
    // the segment that is the larger of two absolute values of linear
    // functions of t: convex and piecewise linear, bent only where the two
    // are equal or opposite (where one of them is zero the other is the
    // larger, and straight). So its least lies at an end of [0, 1] or at one
    // of those two values of t, clamped: four tries, two divisions.
    double EdgeSquared(const RingSet::Edge& e, double px, double py) const {
        const double ux = (e.ax - px) * inverseW_;
        const double uy = (e.ay - py) * inverseH_;
        const double vx = e.dx * inverseW_;
        const double vy = e.dy * inverseH_;
        double least = std::min(At(ux, uy, vx, vy, 0), At(ux, uy, vx, vy, 1));
        const double apart = vx - vy;
        if (apart != 0) least = std::min(least, At(ux, uy, vx, vy, (uy - ux) / apart));
        const double together = vx + vy;
        if (together != 0) least = std::min(least, At(ux, uy, vx, vy, -(ux + uy) / together));
        return least * least;
    }

    double BoxSquared(double minX, double minY, double maxX, double maxY, double px, double py) const {
        const double gx = px < minX ? minX - px : (px > maxX ? px - maxX : 0.0);
        const double gy = py < minY ? minY - py : (py > maxY ? py - maxY : 0.0);
        const double d = std::max(gx / w_, gy / h_);
        return d * d;
    }

    // In the cell's own coordinates (x / w, y / h from its centre, a square
    // of half side `half`): where every point of the cell has its nearest
    // point of the edge's line inside the edge, on one side, the edge's
    // distance is the line's, |a u + b v - c| / (|a| + |b|), linear there;
    // elsewhere the plain bound, the centre's distance plus the radius.
    EdgeBound BoundOver(const RingSet::Edge& e, double distance, double x, double y, double half) const {
        const EdgeBound plain{distance + half, 0, 0};
        // The edge, from the cell's centre, in the scaled frame.
        const double ax = (e.ax - x) * inverseW_;
        const double ay = (e.ay - y) * inverseH_;
        const double dx = e.dx * inverseW_;
        const double dy = e.dy * inverseH_;
        const double length2 = dx * dx + dy * dy;
        const double nx = -dy;
        const double ny = dx;
        const double dual = std::fabs(nx) + std::fabs(ny);
        if (!(length2 > 0 && dual > 0)) return plain;
        const double inverseLength2 = 1 / length2;
        const double inverseDual = 1 / dual;
        // The line's value at the cell's centre (the origin) fixes the side.
        const double atCentre = -(nx * ax + ny * ay);
        if (atCentre == 0) return plain;
        const double side = atCentre > 0 ? 1.0 : -1.0;
        const double mx = side * (nx > 0 ? 1.0 : (nx < 0 ? -1.0 : 0.0));
        const double my = side * (ny > 0 ? 1.0 : (ny < 0 ? -1.0 : 0.0));
        for (const double u : {-half, half})
            for (const double v : {-half, half}) {
                const double value = nx * (u - ax) + ny * (v - ay);
                if (!(value * side > 0)) return plain;
                const double s = std::fabs(value) * inverseDual;
                // The corner's nearest point of the line, toward it along the box's diagonal.
                const double qx = u - s * mx;
                const double qy = v - s * my;
                const double t = ((qx - ax) * dx + (qy - ay) * dy) * inverseLength2;
                if (!(t > 0 && t < 1)) return plain;
            }
        return {distance, side * nx * inverseDual, side * ny * inverseDual};
    }

private:
    static double At(double ux, double uy, double vx, double vy, double t) {
        t = t > 0 ? t : 0;
        t = t < 1 ? t : 1;
        return std::max(std::fabs(ux + t * vx), std::fabs(uy + t * vy));
    }

    double w_, h_;
    double inverseW_, inverseH_;
};

}  // namespace kernmark
