#include "GdalSource.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "GeoPackageBlob.h"
#include "GeoPackageRows.h"
#include "OgrShapes.h"
#include "ShapeLayers.h"
#include "conversion/UnfinishedFiles.h"
#include "geometry/RunError.h"

namespace kernmark::layer {

namespace {

struct GdalCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, GdalCloser>;

// A dataset without a layer.
struct NoShapes final : ShapeSource {
    int Count() const override { return 0; }
    ShapeKind Kind() const override { return ShapeKind::Other; }
    SourceBounds Bounds() const override { return {}; }
    HeldShape Read(int k) override { throw RunError("図形 " + std::to_string(k) + " を読み込めません"); }
    void HoldSeveral(bool) override {}
};

void Release(void* arrays) { delete static_cast<ShapeArrays*>(arrays); }

// A GeoPackage blob's shape, read by GeoPackageBlob where it can and by
// GDAL where it cannot; false for a blob that is no standard GeoPackage
// blob, which only GDAL's own reading of the source makes sense of.
bool ShapeOfBlob(const unsigned char* blob, std::size_t size, ShapeArrays& into, bool& polygon, bool& line) {
    // Cleared, not replaced: the opening pass reuses one shape's memory.
    into.x.clear();
    into.y.clear();
    into.starts.clear();
    into.line = false;
    if (!blob) return true;  // a null geometry
    const std::optional<std::size_t> start = GeoPackageWkbStart(blob, size);
    if (!start) return false;
    if (ReadLinearWkb(blob + *start, size - *start, into, polygon, line)) return true;
    // What GDAL's GeoPackage reader makes of the same bytes.
    OGRGeometry* made = nullptr;
    if (OGRGeometryFactory::createFromWkb(blob + *start, nullptr, &made, size - *start) == OGRERR_NONE && made) {
        const std::unique_ptr<OGRGeometry> geometry(made);
        if (!AddGeometry(*geometry, into, polygon, line)) {
            into.x.clear();
            into.y.clear();
            into.starts.clear();
            into.line = false;
        }
    }
    return true;
}

// What the opening pass learns: the count, the kinds and the bounds.
struct Survey {
    long long count = 0;
    bool polygons = false, lines = false;
    SourceBounds bounds{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

    void Take(const ShapeArrays& shape) {
        for (std::size_t i = 0; i < shape.x.size(); ++i) {
            bounds.minX = std::min(bounds.minX, shape.x[i]);
            bounds.maxX = std::max(bounds.maxX, shape.x[i]);
            bounds.minY = std::min(bounds.minY, shape.y[i]);
            bounds.maxY = std::max(bounds.maxY, shape.y[i]);
        }
    }
    void Merge(const Survey& other) {
        count += other.count;
        polygons = polygons || other.polygons;
        lines = lines || other.lines;
        bounds.minX = std::min(bounds.minX, other.bounds.minX);
        bounds.maxX = std::max(bounds.maxX, other.bounds.maxX);
        bounds.minY = std::min(bounds.minY, other.bounds.minY);
        bounds.maxY = std::max(bounds.maxY, other.bounds.maxY);
    }
};

// The GeoPackage's rows surveyed in rowid ranges side by side, each on a
// connection of its own: a count, the kinds and the least and greatest
// coordinates come out the same in any order and any split, so the run
// waits for the opening a fraction of one reader's time. None where a blob
// is not a standard one, or a range cannot be read: GDAL reads the source.
std::optional<Survey> SurveyRows(const std::string& path, const std::string& table, const std::string& column,
                                 int threadsAtMost) {
    sqlite3_int64 first = 0, last = -1;
    if (!GeoPackageRows::RowidRange(path, table, first, last)) return std::nullopt;
    if (last < first) return Survey{};
    const unsigned cores = static_cast<unsigned>(std::clamp(threadsAtMost, 1, 8));
    const sqlite3_int64 span = last - first;  // rowids need not be dense: only the ranges are shared
    const unsigned parts = span < 4096 ? 1 : cores;
    std::vector<Survey> surveys(parts);
    std::vector<char> sound(parts, 1);
    auto survey = [&](unsigned part) {
        const sqlite3_int64 from = first + static_cast<sqlite3_int64>(static_cast<long double>(span) * part / parts);
        const sqlite3_int64 to = part + 1 == parts ? last
                                                   : first +
                                                         static_cast<sqlite3_int64>(static_cast<long double>(span) *
                                                                                    (part + 1) / parts) -
                                                         1;
        const std::unique_ptr<GeoPackageRows> rows = GeoPackageRows::OpenRange(path, table, column, from, to);
        if (!rows) {
            sound[part] = 0;
            return;
        }
        ShapeArrays shape;
        const unsigned char* blob = nullptr;
        std::size_t size = 0;
        Survey& mine = surveys[part];
        while (rows->Next(blob, size)) {
            ++mine.count;
            if (!ShapeOfBlob(blob, size, shape, mine.polygons, mine.lines)) {
                sound[part] = 0;
                return;
            }
            mine.Take(shape);
        }
        if (rows->failed()) sound[part] = 0;
    };
    std::vector<std::thread> threads;
    {
        // As the run's own threads: the cleanup's signals go to the thread
        // that started the run.
        const SignalsHeldOff inheritedByTheThreads;
        for (unsigned part = 1; part < parts; ++part) {
            try {
                threads.emplace_back(survey, part);
            } catch (const std::system_error&) {
                threads.emplace_back();  // no thread to be had: that range is read below
            }
        }
    }
    for (unsigned part = 1; part < parts; ++part)
        if (!threads[part - 1].joinable()) survey(part);
    survey(0);
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
    Survey whole;
    for (unsigned part = 0; part < parts; ++part) {
        if (!sound[part]) return std::nullopt;
        whole.Merge(surveys[part]);
    }
    return whole;
}

class GdalSource final : public ShapeSource {
public:
    // With `rows`, the shapes are read from the GeoPackage's rows, else
    // from GDAL's features of `layer`.
    GdalSource(Dataset dataset, OGRLayer& layer, std::unique_ptr<GeoPackageRows> rows, int count, ShapeKind kind,
               const SourceBounds& bounds)
        : dataset_(std::move(dataset)),
          layer_(layer),
          rows_(std::move(rows)),
          count_(count),
          kind_(kind),
          bounds_(bounds) {
        // GDAL's vector layers give x as longitude whatever the definition's
        // axis order, so what GDAL calls geographic is lon/lat here too. A
        // GeoPackage written from a file without a coordinate system says
        // "Undefined geographic SRS" (its srs_id 0): that is no system, and
        // its numbers are whatever the file had.
        const OGRSpatialReference* srs = layer_.GetSpatialRef();
        const char* name = srs ? srs->GetName() : nullptr;
        geographic_ = srs && srs->IsGeographic() && !(name && std::string(name) == "Undefined geographic SRS");
    }

    int Count() const override { return count_; }
    ShapeKind Kind() const override { return kind_; }
    SourceBounds Bounds() const override { return bounds_; }
    bool Geographic() const override { return geographic_; }

    // Shapes come in the layer's feature order, so a run reads them one
    // after another; a shape asked for again starts the reading over.
    HeldShape Read(int k) override {
        if (k < next_) {
            if (rows_)
                rows_->Restart();
            else
                layer_.ResetReading();
            next_ = 0;
        }
        auto arrays = std::make_unique<ShapeArrays>();
        bool polygon = false, line = false;
        if (rows_) {
            const unsigned char* blob = nullptr;
            std::size_t size = 0;
            while (next_ <= k) {
                ++next_;
                if (!rows_->Next(blob, size)) throw RunError("図形 " + std::to_string(k) + " を読み込めません");
            }
            // Every blob was a standard one at opening: another is a file changed since.
            if (!ShapeOfBlob(blob, size, *arrays, polygon, line))
                throw RunError("図形 " + std::to_string(k) + " を読み込めません");
        } else {
            std::unique_ptr<OGRFeature> feature;
            while (next_ <= k) {
                feature.reset(layer_.GetNextFeature());
                ++next_;
                if (!feature) throw RunError("図形 " + std::to_string(k) + " を読み込めません");
            }
            *arrays = ShapeOf(*feature, polygon, line);
        }
        ShapeView view;
        view.vertexCount = static_cast<int>(arrays->x.size());
        view.partCount = static_cast<int>(arrays->starts.size());
        view.partStarts = arrays->starts.empty() ? nullptr : arrays->starts.data();
        view.x = arrays->x.data();
        view.y = arrays->y.data();
        view.line = arrays->line;
        const std::size_t bytes = arrays->x.size() * 2 * sizeof(double) + arrays->starts.size() * sizeof(int);
        return HeldShape(view, bytes, arrays.release(), Release);
    }

    void HoldSeveral(bool) override {}

private:
    Dataset dataset_;
    OGRLayer& layer_;
    std::unique_ptr<GeoPackageRows> rows_;
    int count_;
    ShapeKind kind_;
    SourceBounds bounds_;
    bool geographic_ = false;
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

SourceOpening OpenGdalSource(const std::string& path, const std::string& layerName, int threads) {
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
    // A GeoPackage's table is read from its rows, each blob made a shape as
    // GDAL would make it; a blob of another kind sends the whole source
    // back to GDAL's features.
    Survey survey;
    std::unique_ptr<GeoPackageRows> rows;
    const char* column = layer->GetGeometryColumn();
    if (std::string(dataset->GetDriverName()) == "GPKG" && column && *column) {
        rows = GeoPackageRows::Open(path, layer->GetName(), column);
        std::optional<Survey> surveyed;
        if (rows) surveyed = SurveyRows(path, layer->GetName(), column, threads);
        if (surveyed && surveyed->count <= std::numeric_limits<int>::max())
            survey = *surveyed;
        else
            rows.reset();
    }
    SourceBounds& bounds = survey.bounds;
    bool& polygons = survey.polygons;
    bool& lines = survey.lines;
    int count = static_cast<int>(survey.count);
    auto take = [&survey](const ShapeArrays& shape) { survey.Take(shape); };
    if (!rows) {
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
            take(ShapeOf(*feature, polygons, lines));
        }
        layer->ResetReading();
    }
    if (bounds.minX > bounds.maxX) bounds = SourceBounds{};  // no vertex at all
    ShapeKind kind = polygons ? ShapeKind::Polygons : lines ? ShapeKind::Lines : DeclaredKind(*layer);
    if (polygons && lines) opening.notes.push_back("面と線が混じったレイヤーです: 図形ごとに面か線かで扱います");
    opening.source = std::make_unique<GdalSource>(std::move(dataset), *layer, std::move(rows), count, kind, bounds);
    return opening;
}

}  // namespace kernmark::layer
