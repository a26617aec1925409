#pragma once
// What a layer will hold before GDAL writes any of it: the encoding of its
// text, and each field's name, type and width. A fixed-width format (a
// shapefile's .dbf) gets every field wide enough for every value it will
// hold, measured over all of them first, so that no value is cut and GDAL
// has nothing to warn of.

#include <string>
#include <vector>

#include "LayerFormat.h"
#include "SourceTable.h"
#include "outputs/OutputModule.h"

namespace kernmark::layer {

struct LayerField {
    std::string name;  // UTF-8, as the layer stores it
    FieldKind kind;
    int width;  // 0: the format's own default
    int precision;
};

struct LayerPlan {
    // The encoding the layer's text is stored in (an iconv name): UTF-8,
    // or for a dBase table the source's own where it holds every value.
    std::string textEncoding;
    std::vector<LayerField> fields;  // the source's, then no, iPart and leng_a (and clearance)
};

// The width GDAL gives a dBase field declared without one (0 for text,
// dates and booleans, which are always declared).
int DefaultDbaseWidth(FieldKind kind);

// The values of one feature, in the order of the plan's fields: the
// source's record (nulls for a shape past the end of the table), then the
// shape's number, its parts and, when it has a point, leng_a; with
// `clearance` (the label placement's table), the circle's radius where the
// point has one.
std::vector<SourceValue> FeatureValues(SourceTable& table, const outputs::PointRow& row, bool clearance = false);

// Reads every feature's values once. LayerError, naming the shape and the
// field, for a value the format cannot hold at all (text longer than a
// dBase field can be, a number wider than 255 digits). With `clearance`,
// the layer gets the label placement's field of that name after leng_a.
LayerPlan PlanLayer(const LayerFormat& format, SourceTable& table, const std::vector<outputs::PointRow>& rows,
                    bool clearance = false);

}  // namespace kernmark::layer
