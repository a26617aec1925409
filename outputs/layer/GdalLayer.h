#pragma once
// A point layer written through GDAL into a dataset of its own.

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <optional>
#include <string>
#include <vector>

#include "GdalMessages.h"
#include "LayerFormat.h"
#include "SourceTable.h"

namespace kernmark::layer {

struct Point {
    double x, y;
};

class GdalLayer {
public:
    // Creates the dataset at `path` and its one layer, with the format's
    // options and `options`; `srs` may be null. `messages` must be in
    // effect until the layer is closed or destroyed. LayerError (with
    // GDAL's reason) on failure.
    GdalLayer(const std::string& path, const LayerFormat& format, const std::string& name,
              const OGRSpatialReference* srs, const std::vector<std::string>& options, const GdalMessages& messages);

    // Adds a field under exactly this name (width 0: the driver's
    // default); LayerError if the format refuses it or would store it
    // under another name. A boolean field of a dBase table is text of one
    // character, T, F or ? (null), until MarkLogicalFields makes it 'L'.
    void AddField(const std::string& name, FieldKind kind, int width, int precision);

    // One feature: a value per field, in the order of AddField, and the
    // point, or none for a null geometry.
    void Write(const std::vector<SourceValue>& values, const std::optional<Point>& point);

    // Commits and closes the dataset; LayerError if GDAL reported any
    // failure on the way. Destroying an unclosed layer abandons it.
    void Close();

private:
    // Our words for a full disk (GDAL's, SQLite's and shapelib's would
    // differ), else `what` with GDAL's reason.
    [[noreturn]] void Fail(const std::string& what) const;

    std::string path_;
    const GdalMessages& messages_;
    bool dBase_;
    std::vector<FieldKind> kinds_;
    GDALDatasetUniquePtr dataset_;
    OGRLayer* layer_ = nullptr;
    bool inTransaction_ = false;
};

}  // namespace kernmark::layer
