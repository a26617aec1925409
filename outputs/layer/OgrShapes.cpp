/*
 * Flattens the polygons and lines of an OGR feature into ShapeArrays, where the points of
 * successive rings or lines run on in x and y and starts marks where each begins. ShapeOf passes
 * the feature's geometry to AddGeometry, which recurses through mixed collections and appends
 * rings and lines through AddCurve. The polygon and line flags are set here but not cleared, so
 * the caller initialises them and they can gather over many features.
 */
#include "OgrShapes.h"

#include <memory>

namespace kernmark::layer {

namespace {

// The start is taken before the points go in: after a first ring of 5 points, the next one starts
// at 5.
void AddCurve(const OGRSimpleCurve& curve, ShapeArrays& into) {
    into.starts.push_back(static_cast<int>(into.x.size()));
    for (int i = 0; i < curve.getNumPoints(); ++i) {
        into.x.push_back(curve.getX(i));
        into.y.push_back(curve.getY(i));
    }
}

}  // namespace

// False means a type that is neither surface, curve nor plain collection, such as a non-empty
// point; an empty geometry of whatever type succeeds and leaves the flags alone. Parts added
// before a failure stay in `into`.
bool AddGeometry(const OGRGeometry& geometry, ShapeArrays& into, bool& polygon, bool& line) {
    const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
    if (geometry.IsEmpty()) return true;
    if (OGR_GT_IsSubClassOf(type, wkbCurvePolygon) || OGR_GT_IsSubClassOf(type, wkbMultiSurface) ||
        OGR_GT_IsSubClassOf(type, wkbPolyhedralSurface)) {
        polygon = true;
        // Curves are made linear on a copy; a linear geometry is read as it is.
        std::unique_ptr<OGRGeometry> copy;
        // getLinearGeometry returns a new geometry that the caller owns, so `copy` must outlive
        // the reading of `linear`.
        if (geometry.hasCurveGeometry()) copy.reset(geometry.getLinearGeometry());
        const OGRGeometry* linear = copy ? copy.get() : &geometry;
        if (!linear) return true;
        auto addPolygon = [&](const OGRPolygon& p) {
            for (const OGRLinearRing* ring : p)
                if (ring) AddCurve(*ring, into);
        };
        const OGRwkbGeometryType linearType = wkbFlatten(linear->getGeometryType());
        if (linearType == wkbPolygon) {
            addPolygon(*linear->toPolygon());
        } else if (OGR_GT_IsSubClassOf(linearType, wkbGeometryCollection)) {
            for (const OGRGeometry* part : *linear->toGeometryCollection())
                if (part && wkbFlatten(part->getGeometryType()) == wkbPolygon) addPolygon(*part->toPolygon());
        }
        return true;
    }
    if (OGR_GT_IsSubClassOf(type, wkbCurve) || OGR_GT_IsSubClassOf(type, wkbMultiCurve)) {
        line = true;
        into.line = true;
        std::unique_ptr<OGRGeometry> copy;
        if (geometry.hasCurveGeometry()) copy.reset(geometry.getLinearGeometry());
        const OGRGeometry* linear = copy ? copy.get() : &geometry;
        if (!linear) return true;
        const OGRwkbGeometryType linearType = wkbFlatten(linear->getGeometryType());
        if (linearType == wkbLineString) {
            AddCurve(*linear->toLineString(), into);
        } else if (OGR_GT_IsSubClassOf(linearType, wkbGeometryCollection)) {
            for (const OGRGeometry* part : *linear->toGeometryCollection())
                if (part && wkbFlatten(part->getGeometryType()) == wkbLineString) AddCurve(*part->toLineString(), into);
        }
        return true;
    }
    // Compared exactly, since a multipoint also counts as a subclass of a collection.
    if (type == wkbGeometryCollection) {
        for (const OGRGeometry* part : *geometry.toGeometryCollection())
            if (part && !AddGeometry(*part, into, polygon, line)) return false;
        return true;
    }
    return false;
}

ShapeArrays ShapeOf(const OGRFeature& feature, bool& polygon, bool& line) {
    ShapeArrays shape;
    const OGRGeometry* geometry = feature.GetGeometryRef();
    // One unsupported part empties the whole shape, though flags set by earlier parts remain.
    if (geometry && !AddGeometry(*geometry, shape, polygon, line)) shape = ShapeArrays{};
    return shape;
}

}  // namespace kernmark::layer
