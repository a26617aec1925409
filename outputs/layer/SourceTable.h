#pragma once
// The attribute table (.dbf) of the source shapefile, read through shapelib
// as bytes and decoded in the one encoding decided for it (TableEncoding),
// with each field typed as GDAL types a .dbf field, so the layer's fields
// read as the source's do in any GIS; a logical field is a boolean.

#include <shapefil.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "AttributeTable.h"
#include "TableEncoding.h"
#include "TextDecoder.h"

namespace kernmark::layer {

class SourceTable final : public AttributeTable {
public:
    // The .dbf beside `shapePath`, its text in `encodingOption` (--encoding)
    // when that is not empty. Without a .dbf, the table has no fields and no
    // records. LayerError for one that cannot be read, for an encoding
    // iconv does not know, and for text that no one encoding reads.
    SourceTable(const std::string& shapePath, const std::string& encodingOption);

    bool present() const override { return dbf_ != nullptr; }  // false without a .dbf
    const std::vector<SourceField>& fields() const override { return fields_; }
    int recordCount() const override { return recordCount_; }
    // How the text is read; meaningful only when present().
    const TableEncoding& encoding() const override { return encoding_; }

    // One value per field of record `record` (< recordCount()). LayerError,
    // naming the shape and the field, for a value that is not text of the
    // table's encoding or not a number, date or logical value where the
    // field says so.
    std::vector<SourceValue> Record(int record) override;

    // One value of record `record`, as Record gives it.
    SourceValue Value(int record, int field);

    // A number field's value as the .dbf holds it, without its padding.
    std::string NumberText(int record, int field) override;

private:
    // Each distinct name and text value that is not plain ASCII, for a guess.
    std::vector<TableText> NonAsciiTexts() const;
    // A field as a message names it before the names are decoded.
    std::string PlaceOfField(int field) const;
    // The error for text at `place` that the table's encoding does not read.
    std::string NotInEncoding(const std::string& place) const;

    struct Closer {
        void operator()(DBFHandle dbf) const { DBFClose(dbf); }
    };
    // Closed on every path, a constructor that throws included.
    std::unique_ptr<DBFInfo, Closer> dbf_;
    TableEncoding encoding_{"UTF-8", EncodingBasis::PlainAscii};
    std::optional<TextDecoder> decoder_;
    std::vector<SourceField> fields_;
    std::vector<std::string> rawNames_;  // as stored
    int recordCount_ = 0;
};

}  // namespace kernmark::layer
