#include "CellBound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "EdgeMath.h"

namespace kernmark {

namespace {

double Least(const EdgeBound* f, int k, double u, double v) {
    double least = f[0].e + f[0].gx * u + f[0].gy * v;
    for (int i = 1; i < k; ++i) least = std::min(least, f[i].e + f[i].gx * u + f[i].gy * v);
    return least;
}

}  // namespace

EdgeBound EdgeBoundOver(const RingSet::Edge& e, double distance, double x, double y, double h) {
    double qx = 0;
    double qy = 0;
    NearestPointOnEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, x, y, qx, qy);
    const double nx = (x - qx) / distance;
    const double ny = (y - qy) / distance;
    // Where every point of the cell has its nearest point inside the edge,
    // on the same side, the distance is the line's: linear, exactly.
    const double t = ProjectionOnEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, x, y);
    const double spread = h * (std::fabs(e.dx) + std::fabs(e.dy)) * e.inverse;
    const bool alongTheLine = t - spread > 0 && t + spread < 1 && distance > h * (std::fabs(nx) + std::fabs(ny));
    return {alongTheLine ? distance : distance + h * h / distance, nx, ny};
}

double CellBound(const EdgeBound* edges, int k, double h) {
    constexpr int kMost = 4;
    const EdgeBound* f = edges;
    k = std::min(k, kMost);

    double best = -std::numeric_limits<double>::infinity();
    auto consider = [&](double u, double v) {
        if (!(std::fabs(u) <= h && std::fabs(v) <= h)) return;
        best = std::max(best, Least(f, k, u, v));
    };
    for (const double u : {-h, h})
        for (const double v : {-h, h}) consider(u, v);
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) {
            // Where bounds i and j are equal: a u + b v = c.
            const double a = f[i].gx - f[j].gx;
            const double b = f[i].gy - f[j].gy;
            const double c = f[j].e - f[i].e;
            for (const double side : {-h, h}) {
                if (b != 0) consider(side, (c - a * side) / b);
                if (a != 0) consider((c - b * side) / a, side);
            }
            for (int m = j + 1; m < k; ++m) {
                const double a2 = f[i].gx - f[m].gx;
                const double b2 = f[i].gy - f[m].gy;
                const double c2 = f[m].e - f[i].e;
                const double det = a * b2 - b * a2;
                if (det != 0) consider((c * b2 - b * c2) / det, (a * c2 - c * a2) / det);
            }
        }
    return best;
}

}  // namespace kernmark
