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
    // A source's number that a dBase number field cannot hold whole, or a
    // date with a time, which a dBase table has no type for, stored as the
    // text the source holds (kind is Text).
    bool numberAsText = false;
};

struct LayerPlan {
    // The encoding the layer's text is stored in (an iconv name): UTF-8,
    // or for a dBase table the source's own where it holds every value.
    std::string textEncoding;
    std::vector<LayerField> fields;  // the source's, then no, iPart and leng_a (and clearance)
    std::vector<std::string> notes;  // one line per field written otherwise than the source's type
};

// A dBase number field's most characters where the layer widens it for
// decimals beyond the declared ones; a source's wider field, and what its
// declared decimals need, are held in any case.
inline constexpr int kMostWidenedNumber = 20;

// The width GDAL gives a dBase field declared without one (0 for text,
// dates and booleans, which are always declared).
int DefaultDbaseWidth(FieldKind kind);

// The values of one feature, in the order of the plan's fields: the
// source's record (the row's `record`, its group's first feature under
// --group-by; nulls for a shape past the end of the table), then the
// table's own columns but X and Y (TableColumns of `placement`): the
// shape's number, its parts, leng_a when it has a point, and under the label
// placement the circle's radius where the point has one.
std::vector<SourceValue> FeatureValues(AttributeTable& table, const outputs::PointRow& row,
                                       Placement placement = Placement::Table);

// FeatureValues for the plan's fields: a number stored as text is the
// source's own text.
std::vector<SourceValue> PlannedValues(AttributeTable& table, const LayerPlan& plan, const outputs::PointRow& row,
                                       Placement placement = Placement::Table);

// Reads every feature's values once. LayerError, naming the shape and the
// field, for a value the format cannot hold at all (text longer than a
// dBase field can be, an integer wider than 255 digits). A dBase real gets
// the decimals and width that write every value back as GDAL reads it
// from the source; where that takes more than kMostWidenedNumber
// characters, or a value of a real without decimals is an integer beyond
// 2^53 (which GDAL refuses to round), the field is text, with a note. The
// source's fields are followed by the table's own columns of `placement`
// but X and Y, which are the geometry.
LayerPlan PlanLayer(const LayerFormat& format, AttributeTable& table, const std::vector<outputs::PointRow>& rows,
                    Placement placement = Placement::Table);

}  // namespace kernmark::layer
