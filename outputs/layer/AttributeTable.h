#pragma once
// The attributes a layer carries over from its source, one record per
// shape in the source's order: a shapefile's .dbf (SourceTable), or the
// fields of a layer GDAL reads (GdalAttributes). The layer's plan and its
// writing see only this.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "TableEncoding.h"

namespace kernmark::layer {

// DateTime only from a source GDAL reads: a .dbf has no such type.
enum class FieldKind { Text, Integer, Integer64, Real, Date, Boolean, DateTime };

struct SourceField {
    std::string name;  // UTF-8
    FieldKind kind;
    int width;      // as the source declares it (0: none); 0 for a date and a boolean
    int precision;  // decimals of a real
};

struct Date {
    int year, month, day;
    bool operator==(const Date&) const = default;
};
// As GDAL holds one: `zone` 0 unknown, 1 local time, 100 UTC, each step of
// one more or less 15 minutes east or west of it.
struct DateTime {
    int year, month, day, hour, minute;
    float second;
    int zone;
    bool operator==(const DateTime&) const = default;
};
// Null (monostate), text (UTF-8), an integer, a real, a date, a boolean or a date with a time.
using SourceValue = std::variant<std::monostate, std::string, std::int64_t, double, Date, bool, DateTime>;

// A value as a message names it: "図形 N の属性「FIELD」".
std::string AttributePlace(int shape, const std::string& field);

class AttributeTable {
public:
    virtual ~AttributeTable() = default;

    // False for a source without attributes (a shapefile without .dbf).
    virtual bool present() const = 0;
    virtual const std::vector<SourceField>& fields() const = 0;
    virtual int recordCount() const = 0;
    // How the text was read; meaningful only when present().
    virtual const TableEncoding& encoding() const = 0;
    // One value per field of record `record` (< recordCount()); LayerError,
    // naming the shape and the field, for a value that cannot be read.
    virtual std::vector<SourceValue> Record(int record) = 0;
    // A number field's value as the source writes it, for a layer that
    // must keep it as text.
    virtual std::string NumberText(int record, int field) = 0;
};

}  // namespace kernmark::layer
