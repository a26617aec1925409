// kernmark-check-label: how well the label placement does on a real
// shapefile, judged by GEOS rather than by our own geometry. For checking
// real data by hand:
//
//   kernmark-check-label [--no-limits] FILE.shp
//
// Runs the conversion under both placements (the table is written and
// removed again) and, for every polygon shape with a point, builds the
// shape's region from its rings with GEOS (the rings noded, then
// GEOSBuildArea: even-odd, as our region), takes its largest piece and asks:
// is the point strictly inside it (GEOSContains), and what is q, its
// distance to the nearest edge over the radius of GEOS's maximum inscribed
// circle of that piece? Prints a line per shape whose label point fails or
// has q below 0.99, then a summary for both placements. Exit status 0 when
// every label point is strictly inside its largest piece, 1 otherwise.

#include <geos_c.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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

std::vector<ShapeRow> Rows(const std::string& shp, RunLimits limits, Placement placement, double& factor) {
    testing::RecordingUi ui(6);
    // GEOS measures in the file's units, so the label is searched in them too.
    MakeCenterTable(shp, ui, RunSettings{limits, placement, 1, nullptr, Measure::Plane});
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

    // The largest piece of the shape's even-odd region; null without area.
    GEOSGeometry* LargestPiece(const SHPObject& shape) {
        PartRanges parts;
        parts.Find(ViewOf(shape));
        std::vector<GEOSGeometry*> lines;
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
        }
        if (lines.empty()) return nullptr;
        GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                                        static_cast<unsigned>(lines.size()));
        GEOSGeometry* noded = GEOSUnaryUnion_r(ctx, all);
        GEOSGeom_destroy_r(ctx, all);
        if (!noded) return nullptr;
        GEOSGeometry* area = GEOSBuildArea_r(ctx, noded);
        GEOSGeom_destroy_r(ctx, noded);
        if (!area) return nullptr;
        GEOSGeometry* largest = nullptr;
        double largestArea = 0;
        for (int i = 0; i < GEOSGetNumGeometries_r(ctx, area); ++i) {
            const GEOSGeometry* piece = GEOSGetGeometryN_r(ctx, area, i);
            double a = 0;
            GEOSArea_r(ctx, piece, &a);
            if (a > largestArea) {
                largestArea = a;
                if (largest) GEOSGeom_destroy_r(ctx, largest);
                largest = GEOSGeom_clone_r(ctx, piece);
            }
        }
        GEOSGeom_destroy_r(ctx, area);
        return largest;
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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-limits")
            limits = RunLimits::Lifted;
        else
            shp = arg;
    }
    if (shp.empty()) {
        std::fprintf(stderr, "usage: kernmark-check-label [--no-limits] FILE.shp\n");
        return 64;
    }
    try {
        double factor = 1;
        const std::vector<ShapeRow> labels = Rows(shp, limits, Placement::Label, factor);
        const std::vector<ShapeRow> table = Rows(shp, limits, Placement::Table, factor);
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
        return notInside == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kernmark-check-label: %s\n", e.what());
        return 2;
    }
}
