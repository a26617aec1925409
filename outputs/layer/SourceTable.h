#pragma once
// The attribute table (.dbf) of the source shapefile, read through shapelib
// as bytes and decoded as the table says (TextDecoder), with each field
// typed as GDAL types a .dbf field, so the layer's fields read as the
// source's do in any GIS.

#include <shapefil.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TextDecoder.h"

namespace kernmark::layer {

enum class FieldKind { Text, Integer, Integer64, Real, Date };

struct SourceField {
    std::string name;  // UTF-8
    FieldKind kind;
    int width;      // as in the .dbf; 0 for a date
    int precision;  // decimals of a real
};

struct Date {
    int year, month, day;
    bool operator==(const Date&) const = default;
};
// Null (monostate), text (UTF-8), an integer, a real or a date.
using SourceValue = std::variant<std::monostate, std::string, std::int64_t, double, Date>;

class SourceTable {
public:
    // The .dbf beside `shapePath`. Without one, the table has no fields and
    // no records. LayerError for one that cannot be read, or whose .cpg
    // names an encoding iconv does not know.
    explicit SourceTable(const std::string& shapePath);

    bool present() const { return dbf_ != nullptr; }  // false without a .dbf
    const std::vector<SourceField>& fields() const { return fields_; }
    int recordCount() const { return recordCount_; }

    // One value per field of record `record` (< recordCount()). LayerError,
    // naming the shape and the field, for a value that is not text of the
    // table's encoding or not a number or date where the field says so.
    std::vector<SourceValue> Record(int record);

private:
    SourceValue Value(int record, int field);

    struct Closer {
        void operator()(DBFHandle dbf) const { DBFClose(dbf); }
    };
    // Closed on every path, a constructor that throws included.
    std::unique_ptr<DBFInfo, Closer> dbf_;
    std::string charset_;
    std::optional<TextDecoder> decoder_;
    std::vector<SourceField> fields_;
    std::vector<char> nativeTypes_;
    int recordCount_ = 0;
};

}  // namespace kernmark::layer
