#include "GdalSource.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "ShapeLayers.h"
#include "geometry/RunError.h"

namespace kernmark::layer {

namespace {

struct GdalCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, GdalCloser>;

// One feature's vertices, as a shape view points into them.
struct ShapeArrays {
    std::vector<double> x, y;
    std::vector<int> starts;
    bool line = false;
};

void AddCurve(const OGRSimpleCurve& curve, ShapeArrays& into) {
    into.starts.push_back(static_cast<int>(into.x.size()));
    for (int i = 0; i < curve.getNumPoints(); ++i) {
        into.x.push_back(curve.getX(i));
        into.y.push_back(curve.getY(i));
    }
}

// Adds `geometry`'s rings or lines; false for a geometry of neither kind.
bool AddGeometry(const OGRGeometry& geometry, ShapeArrays& into, bool& polygon, bool& line) {
    const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
    if (geometry.IsEmpty()) return true;
    if (OGR_GT_IsSubClassOf(type, wkbCurvePolygon) || OGR_GT_IsSubClassOf(type, wkbMultiSurface) ||
        OGR_GT_IsSubClassOf(type, wkbPolyhedralSurface)) {
        polygon = true;
        // Curves are made linear on a copy; a linear geometry is read as it is.
        std::unique_ptr<OGRGeometry> copy;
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
    if (type == wkbGeometryCollection) {
        for (const OGRGeometry* part : *geometry.toGeometryCollection())
            if (part && !AddGeometry(*part, into, polygon, line)) return false;
        return true;
    }
    return false;
}

// The feature's shape: what is not a polygon or a line reads as empty.
ShapeArrays ShapeOf(const OGRFeature& feature, bool& polygon, bool& line) {
    ShapeArrays shape;
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (geometry && !AddGeometry(*geometry, shape, polygon, line)) shape = ShapeArrays{};
    return shape;
}

// A dataset without a layer.
struct NoShapes final : ShapeSource {
    int Count() const override { return 0; }
    ShapeKind Kind() const override { return ShapeKind::Other; }
    SourceBounds Bounds() const override { return {}; }
    HeldShape Read(int k) override { throw RunError("図形 " + std::to_string(k) + " を読み込めません"); }
    void HoldSeveral(bool) override {}
};

void Release(void* arrays) { delete static_cast<ShapeArrays*>(arrays); }

class GdalSource final : public ShapeSource {
public:
    GdalSource(Dataset dataset, OGRLayer& layer, int count, ShapeKind kind, const SourceBounds& bounds)
        : dataset_(std::move(dataset)), layer_(layer), count_(count), kind_(kind), bounds_(bounds) {}

    int Count() const override { return count_; }
    ShapeKind Kind() const override { return kind_; }
    SourceBounds Bounds() const override { return bounds_; }

    // Shapes come in the layer's feature order, so a run reads them one
    // after another; a shape asked for again starts the reading over.
    HeldShape Read(int k) override {
        if (k < next_) {
            layer_.ResetReading();
            next_ = 0;
        }
        std::unique_ptr<OGRFeature> feature;
        while (next_ <= k) {
            feature.reset(layer_.GetNextFeature());
            ++next_;
            if (!feature) throw RunError("図形 " + std::to_string(k) + " を読み込めません");
        }
        bool polygon = false, line = false;
        auto* arrays = new ShapeArrays(ShapeOf(*feature, polygon, line));
        ShapeView view;
        view.vertexCount = static_cast<int>(arrays->x.size());
        view.partCount = static_cast<int>(arrays->starts.size());
        view.partStarts = arrays->starts.empty() ? nullptr : arrays->starts.data();
        view.x = arrays->x.data();
        view.y = arrays->y.data();
        view.line = arrays->line;
        const std::size_t bytes = arrays->x.size() * 2 * sizeof(double) + arrays->starts.size() * sizeof(int);
        return HeldShape(view, bytes, arrays, Release);
    }

    void HoldSeveral(bool) override {}

private:
    Dataset dataset_;
    OGRLayer& layer_;
    int count_;
    ShapeKind kind_;
    SourceBounds bounds_;
    int next_ = 0;
};

std::vector<std::string> LayerNames(const std::vector<OGRLayer*>& layers) {
    std::vector<std::string> names;
    for (OGRLayer* layer : layers) names.push_back(layer->GetName());
    return names;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

ShapeKind DeclaredKind(OGRLayer& layer) {
    const OGRwkbGeometryType type = wkbFlatten(layer.GetGeomType());
    if (OGR_GT_IsSubClassOf(type, wkbCurvePolygon) || OGR_GT_IsSubClassOf(type, wkbMultiSurface))
        return ShapeKind::Polygons;
    if (OGR_GT_IsSubClassOf(type, wkbCurve) || OGR_GT_IsSubClassOf(type, wkbMultiCurve)) return ShapeKind::Lines;
    return ShapeKind::Other;
}

}  // namespace

SourceOpening OpenGdalSource(const std::string& path, const std::string& layerName) {
    SourceOpening opening;
    // Local files only: a virtual path (/vsicurl/, /vsizip/) is not opened.
    if (path.rfind("/vsi", 0) == 0) {
        opening.cannotOpen = true;
        return opening;
    }
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    Dataset dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    CPLPopErrorHandler();
    if (!dataset) {
        opening.cannotOpen = true;
        return opening;
    }
    OGRLayer* layer = nullptr;
    const std::vector<OGRLayer*> layers = ShapeLayers(*dataset);
    opening.severalLayers = layers.size() > 1;
    if (!layerName.empty()) {
        layer = dataset->GetLayerByName(layerName.c_str());
        if (!layer) {
            opening.error = "レイヤー「" + layerName + "」がありません (レイヤー: " + Listed(LayerNames(layers)) + ")";
            return opening;
        }
    } else if (layers.size() > 1) {
        opening.layers = LayerNames(layers);
        opening.layerNeeded = true;
        opening.error = "レイヤーが複数あります。--input-layer で選んでください (レイヤー: " + Listed(opening.layers) +
                        ")";
        return opening;
    } else if (layers.size() == 1) {
        layer = layers.front();
    }
    if (!layer) {  // no layer at all: nothing of polygons or lines
        opening.source = std::make_unique<NoShapes>();
        return opening;
    }

    // Only the geometries make the shapes: the attributes are not even read.
    OGRFeatureDefn& fields = *layer->GetLayerDefn();
    std::vector<const char*> ignored;
    for (int i = 0; i < fields.GetFieldCount(); ++i) ignored.push_back(fields.GetFieldDefn(i)->GetNameRef());
    ignored.push_back("OGR_STYLE");
    ignored.push_back(nullptr);
    layer->SetIgnoredFields(ignored.data());

    // One pass for the count, the kinds and the bounds, from the geometries.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    SourceBounds bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
    bool polygons = false, lines = false;
    int count = 0;
    layer->ResetReading();
    for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature;
         feature.reset(layer->GetNextFeature())) {
        if (count == std::numeric_limits<int>::max()) break;
        ++count;
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (!geometry || geometry->IsEmpty()) continue;
        const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
        // A linear geometry's envelope is the least and greatest of its own
        // vertices, every ring's; anything else is measured as it is made.
        if (type == wkbPolygon || type == wkbMultiPolygon || type == wkbLineString || type == wkbMultiLineString) {
            (type == wkbPolygon || type == wkbMultiPolygon ? polygons : lines) = true;
            OGREnvelope envelope;
            geometry->getEnvelope(&envelope);
            bounds.minX = std::min(bounds.minX, envelope.MinX);
            bounds.maxX = std::max(bounds.maxX, envelope.MaxX);
            bounds.minY = std::min(bounds.minY, envelope.MinY);
            bounds.maxY = std::max(bounds.maxY, envelope.MaxY);
            continue;
        }
        const ShapeArrays shape = ShapeOf(*feature, polygons, lines);
        for (std::size_t i = 0; i < shape.x.size(); ++i) {
            bounds.minX = std::min(bounds.minX, shape.x[i]);
            bounds.maxX = std::max(bounds.maxX, shape.x[i]);
            bounds.minY = std::min(bounds.minY, shape.y[i]);
            bounds.maxY = std::max(bounds.maxY, shape.y[i]);
        }
    }
    layer->ResetReading();
    if (bounds.minX > bounds.maxX) bounds = SourceBounds{};  // no vertex at all
    ShapeKind kind = polygons ? ShapeKind::Polygons : lines ? ShapeKind::Lines : DeclaredKind(*layer);
    if (polygons && lines) opening.notes.push_back("面と線が混じったレイヤーです: 図形ごとに面か線かで扱います");
    opening.source = std::make_unique<GdalSource>(std::move(dataset), *layer, count, kind, bounds);
    return opening;
}

}  // namespace kernmark::layer
