// kernmark-check-label: how well the label placement does on a real
// shapefile, judged by GEOS rather than by our own geometry. For checking
// real data by hand:
//
//   kernmark-check-label [--no-limits] FILE.shp
//
// Runs the conversion under both placements (the table is written and
// removed again) and, for every polygon shape with a point, builds the
// shape's region from its rings with GEOS (the rings noded, their faces
// polygonized, those the even-odd rule counts in: our region, every edge a
// wall, even one two rings share), takes its largest piece and asks:
// is the point strictly inside it (GEOSContains), and what is q, its
// distance to the nearest edge over the radius of GEOS's maximum inscribed
// circle of that piece? Prints a line per shape whose label point fails or
// has q below 0.99, then a summary for both placements. Exit status 0 when
// every label point is strictly inside its largest piece, 1 otherwise.
//
// The box placement too (3:1, or --box-aspect W:H): each box, drawn as a
// rectangle smaller on each side by no more than its corners' rounding in
// doubles may add (its sides are measured to the file's own edges, never
// above the truth), must lie within the largest piece (GEOSWithin), and
// qb is its height over the tallest box of its shape that GEOS finds fitting
// at any of 24 x 24 points across the piece or at the box's own point
// (halving each box's size against GEOSPreparedContains); a box is reported
// where it is not within or qb is below 0.99, and the exit status is 1.

#include <geos_c.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/CentreTable.h"
#include "conversion/MakeCenterTable.h"
#include "geometry/GridScaling.h"
#include "geometry/RunError.h"
#include "input/ShapeParts.h"
#include "input/ShapelibView.h"
#include "testsupport/RecordingUi.h"

namespace {

using namespace kernmark;

std::vector<ShapeRow> Rows(const std::string& shp, RunLimits limits, Placement placement, double& factor,
                           std::optional<LabelBox> box = std::nullopt) {
    testing::RecordingUi ui(6);
    // GEOS measures in the file's units, so the label is searched in them too.
    RunSettings settings{limits, placement, 1, nullptr, Measure::Plane};
    if (box) settings.boxes = BoxShapes(*box);
    MakeCenterTable(shp, ui, settings);
    std::remove(CentreTable::PathFor(shp).c_str());
    factor = ui.rowScaleFactors.empty() ? 1 : ui.rowScaleFactors.back();
    return ui.rows;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Judge {
    GEOSContextHandle_t ctx = GEOS_init_r();
    ~Judge() { GEOS_finish_r(ctx); }

    // The largest piece of the shape's even-odd region, every edge a wall:
    // the faces the noded rings bound (GEOSPolygonize), those of them the
    // even-odd rule counts in, the largest by area; null without area. Not
    // GEOSBuildArea: it dissolves an edge two rings share, so a shape drawn
    // as neighbours (Great Britain's England, Scotland and Wales) became one
    // piece the search may not cross into, and a box astride the border was
    // taken for the best.
    GEOSGeometry* LargestPiece(const SHPObject& shape) {
        PartRanges parts;
        parts.Find(ViewOf(shape));
        std::vector<GEOSGeometry*> lines;
        std::vector<std::vector<double>> ringX, ringY;
        for (const auto& [begin, end] : parts.Ranges()) {
            std::vector<double> x(shape.padfX + begin, shape.padfX + end);
            std::vector<double> y(shape.padfY + begin, shape.padfY + end);
            if (x.front() != x.back() || y.front() != y.back()) {
                x.push_back(x.front());
                y.push_back(y.front());
            }
            if (x.size() < 2) continue;
            GEOSCoordSequence* seq = GEOSCoordSeq_copyFromArrays_r(ctx, x.data(), y.data(), nullptr, nullptr,
                                                                   static_cast<unsigned>(x.size()));
            if (GEOSGeometry* line = GEOSGeom_createLineString_r(ctx, seq)) lines.push_back(line);
            ringX.push_back(std::move(x));
            ringY.push_back(std::move(y));
        }
        if (lines.empty()) return nullptr;
        GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                                        static_cast<unsigned>(lines.size()));
        GEOSGeometry* noded = GEOSUnaryUnion_r(ctx, all);
        GEOSGeom_destroy_r(ctx, all);
        if (!noded) return nullptr;
        const GEOSGeometry* nodedOne = noded;
        GEOSGeometry* faces = GEOSPolygonize_r(ctx, &nodedOne, 1);
        GEOSGeom_destroy_r(ctx, noded);
        if (!faces) return nullptr;
        // Even-odd over the shape's own rings, at a point inside the face.
        auto inRegion = [&](const GEOSGeometry* face) {
            GEOSGeometry* p = GEOSPointOnSurface_r(ctx, face);
            double px = 0, py = 0;
            const bool got = p && GEOSGeomGetX_r(ctx, p, &px) == 1 && GEOSGeomGetY_r(ctx, p, &py) == 1;
            if (p) GEOSGeom_destroy_r(ctx, p);
            if (!got) return false;
            bool odd = false;
            for (std::size_t r = 0; r < ringX.size(); ++r)
                for (std::size_t i = 0; i + 1 < ringX[r].size(); ++i) {
                    const double ax = ringX[r][i], ay = ringY[r][i], bx = ringX[r][i + 1], by = ringY[r][i + 1];
                    if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay)) odd = !odd;
                }
            return odd;
        };
        GEOSGeometry* largest = nullptr;
        double largestArea = 0;
        for (int i = 0; i < GEOSGetNumGeometries_r(ctx, faces); ++i) {
            const GEOSGeometry* face = GEOSGetGeometryN_r(ctx, faces, i);
            double a = 0;
            GEOSArea_r(ctx, face, &a);
            if (a > largestArea && inRegion(face)) {
                largestArea = a;
                if (largest) GEOSGeom_destroy_r(ctx, largest);
                largest = GEOSGeom_clone_r(ctx, face);
            }
        }
        GEOSGeom_destroy_r(ctx, faces);
        return largest;
    }

    // The rectangle of centre (x, y), half-sides hw, hh.
    GEOSGeometry* Rectangle(double x, double y, double hw, double hh) {
        const double xs[5] = {x - hw, x + hw, x + hw, x - hw, x - hw};
        const double ys[5] = {y - hh, y - hh, y + hh, y + hh, y - hh};
        GEOSCoordSequence* seq = GEOSCoordSeq_copyFromArrays_r(ctx, xs, ys, nullptr, nullptr, 5);
        return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    }

    // The tallest box of width w by height 1, scaled, that the prepared
    // piece contains around (x, y); 0 where none.
    double TallestAt(const GEOSPreparedGeometry* prepared, double x, double y, double w, double most) {
        double low = 0, high = most;
        for (int k = 0; k < 30; ++k) {
            const double mid = (low + high) / 2;
            GEOSGeometry* r = Rectangle(x, y, w * mid / 2, mid / 2);
            (GEOSPreparedContains_r(ctx, prepared, r) == 1 ? low : high) = mid;
            GEOSGeom_destroy_r(ctx, r);
        }
        return low;
    }

    struct BoxVerdict {
        bool within;
        double q;
    };

    BoxVerdict JudgeBox(const GEOSGeometry* piece, double x, double y, double bw, double bh) {
        // A corner x +- w / 2 is rounded by half a unit of the last place of
        // the coordinates; a few of those keep a box that touches an edge in.
        const double rounding = (std::fabs(x) + std::fabs(y) + bw + bh) * 0x1p-50;
        GEOSGeometry* r = Rectangle(x, y, std::max(0.0, bw / 2 - rounding), std::max(0.0, bh / 2 - rounding));
        const bool within = GEOSWithin_r(ctx, r, piece) == 1;
        GEOSGeom_destroy_r(ctx, r);
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        GEOSGeom_getXMin_r(ctx, piece, &minX);
        GEOSGeom_getYMin_r(ctx, piece, &minY);
        GEOSGeom_getXMax_r(ctx, piece, &maxX);
        GEOSGeom_getYMax_r(ctx, piece, &maxY);
        const double w = bh > 0 ? bw / bh : 1;
        const double most = std::min(maxY - minY, (maxX - minX) / w);
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, piece);
        double tallest = TallestAt(prepared, x, y, w, most);
        constexpr int kAcross = 24;
        for (int i = 0; i < kAcross; ++i)
            for (int j = 0; j < kAcross; ++j)
                tallest = std::max(tallest, TallestAt(prepared, minX + (maxX - minX) * (i + 0.5) / kAcross,
                                                      minY + (maxY - minY) * (j + 0.5) / kAcross, w, most));
        GEOSPreparedGeom_destroy_r(ctx, prepared);
        return {within, tallest > 0 ? bh / tallest : NAN};
    }

    struct Verdict {
        bool inside;
        double q;
    };

    Verdict Judge1(const GEOSGeometry* piece, double x, double y) {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx, x, y);
        const bool inside = GEOSContains_r(ctx, piece, point) == 1;
        double d = 0;
        GEOSGeometry* boundary = GEOSBoundary_r(ctx, piece);
        GEOSDistance_r(ctx, boundary, point, &d);
        GEOSGeom_destroy_r(ctx, boundary);
        GEOSGeom_destroy_r(ctx, point);
        GEOSGeometry* circle = GEOSMaximumInscribedCircle_r(ctx, piece, std::max(d, 1e-12) * 1e-4);
        double radius = 0;
        if (circle) {
            GEOSGeomGetLength_r(ctx, circle, &radius);
            GEOSGeom_destroy_r(ctx, circle);
        }
        return {inside, radius > 0 ? d / radius : NAN};
    }
};

}  // namespace

int main(int argc, char** argv) {
    RunLimits limits = RunLimits::Fixed;
    std::string shp;
    LabelBox aspect{3, 1};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double w = 0, h = 0;
        if (arg == "--no-limits")
            limits = RunLimits::Lifted;
        else if (arg == "--box-aspect" && i + 1 < argc && std::sscanf(argv[i + 1], "%lf:%lf", &w, &h) == 2 && w > 0 &&
                 h > 0) {
            aspect = {w, h};
            ++i;
        } else
            shp = arg;
    }
    if (shp.empty()) {
        std::fprintf(stderr, "usage: kernmark-check-label [--no-limits] [--box-aspect W:H] FILE.shp\n");
        return 64;
    }
    try {
        double factor = 1;
        const std::vector<ShapeRow> labels = Rows(shp, limits, Placement::Label, factor);
        const std::vector<ShapeRow> table = Rows(shp, limits, Placement::Table, factor);
        const std::vector<ShapeRow> boxes = Rows(shp, limits, Placement::Box, factor, aspect);
        std::vector<double> boxQ;
        int withBox = 0, boxNotWithin = 0, boxLow = 0;
        SHPHandle h = SHPOpen(shp.c_str(), "rb");
        if (!h) throw std::runtime_error("cannot open " + shp);
        Judge judge;
        std::vector<double> labelQ, tableQ;
        int polygons = 0, withPoint = 0, notInside = 0, tableNotInside = 0, noPiece = 0, multiPart = 0;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            SHPObject* o = SHPReadObject(h, static_cast<int>(k));
            if (!o) continue;
            const bool polygon = o->nSHPType == SHPT_POLYGON || o->nSHPType == SHPT_POLYGONZ ||
                                 o->nSHPType == SHPT_POLYGONM;
            if (polygon) ++polygons;
            if (polygon && o->nParts > 1) ++multiPart;
            GEOSGeometry* piece = polygon ? judge.LargestPiece(*o) : nullptr;
            SHPDestroyObject(o);
            if (!polygon) continue;
            if (!piece) {
                ++noPiece;
                continue;
            }
            const ShapeRow& l = labels[k];
            if (l.found) {
                ++withPoint;
                const auto v = judge.Judge1(piece, UnscaledCoordinate(l.grid->x, factor),
                                            UnscaledCoordinate(l.grid->y, factor));
                if (!v.inside) ++notInside;
                labelQ.push_back(v.q);
                if (!v.inside || !(v.q >= 0.99))
                    std::printf("shape %zu (%d parts): label point %s, q %.4f\n", k, l.parts,
                                v.inside ? "inside" : "NOT strictly inside its largest piece", v.q);
            }
            if (k < table.size() && table[k].found) {
                const auto v = judge.Judge1(piece, UnscaledCoordinate(table[k].grid->x, factor),
                                            UnscaledCoordinate(table[k].grid->y, factor));
                if (!v.inside) ++tableNotInside;
                tableQ.push_back(v.inside ? v.q : 0.0);
            }
            if (k < boxes.size() && boxes[k].found && boxes[k].boxWidth && boxes[k].boxHeight) {
                ++withBox;
                const ShapeRow& b = boxes[k];
                const auto v = judge.JudgeBox(piece, UnscaledCoordinate(b.grid->x, factor),
                                              UnscaledCoordinate(b.grid->y, factor), *b.boxWidth, *b.boxHeight);
                if (!v.within) ++boxNotWithin;
                if (!(v.q >= 0.99)) ++boxLow;
                boxQ.push_back(v.q);
                if (!v.within || !(v.q >= 0.99))
                    std::printf("shape %zu (%d parts): box %s, qb %.4f\n", k, b.parts,
                                v.within ? "within" : "NOT within its largest piece", v.q);
            }
            GEOSGeom_destroy_r(judge.ctx, piece);
        }
        SHPClose(h);
        std::printf("%s: %d polygon shapes (%d of several parts), %d without area by GEOS\n", shp.c_str(), polygons,
                    multiPart, noPiece);
        std::printf("  label: %d with a point, %d of them not strictly inside the largest piece;\n", withPoint,
                    notInside);
        std::printf("         q median %.4f, 10th percentile %.4f, lowest %.4f\n", Percentile(labelQ, 0.5),
                    Percentile(labelQ, 0.1), Percentile(labelQ, 0));
        std::printf("  table: %d points not in the largest piece (q 0); q median %.4f, 10th percentile %.4f\n",
                    tableNotInside, Percentile(tableQ, 0.5), Percentile(tableQ, 0.1));
        std::printf("  box %g:%g: %d with a box, %d of them not within the largest piece, %d with qb below 0.99;\n",
                    aspect.width, aspect.height, withBox, boxNotWithin, boxLow);
        std::printf("         qb median %.4f, 10th percentile %.4f, lowest %.4f\n", Percentile(boxQ, 0.5),
                    Percentile(boxQ, 0.1), Percentile(boxQ, 0));
        return notInside == 0 && boxNotWithin == 0 && boxLow == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kernmark-check-label: %s\n", e.what());
        return 2;
    }
}
