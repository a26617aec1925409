/*
 * Builds a .dbf through shapelib by creating the table, declaring its columns, filling it record
 * by record and closing it. A failure to create the table, add a field or write a value raises
 * std::runtime_error.
 */
#include "AttributeTableWriter.h"

#include <shapefil.h>

#include <stdexcept>

namespace kernmark::testing {

void WriteAttributeTable(const std::string& base, const std::vector<AttributeField>& fields,
                         const std::vector<AttributeRecord>& records, const std::string& codePage) {
    // An empty code page has to go in as a null pointer, which tells DBFCreateEx to declare none.
    DBFHandle dbf = DBFCreateEx((base + ".dbf").c_str(), codePage.empty() ? nullptr : codePage.c_str());
    if (!dbf) throw std::runtime_error("DBFCreateEx failed for " + base);
    for (const AttributeField& field : fields)
        if (DBFAddNativeFieldType(dbf, field.name.c_str(), field.type, field.width, field.decimals) < 0)
            throw std::runtime_error("DBFAddNativeFieldType failed for " + field.name);
    for (int record = 0; record < static_cast<int>(records.size()); ++record) {
        // The count comes from `fields`, so each record needs at least that many values; extra
        // ones are ignored.
        for (int field = 0; field < static_cast<int>(fields.size()); ++field) {
            // Directly: the bytes as they are, padded by shapelib, not converted.
            std::string value = records[record][field];
            if (!DBFWriteAttributeDirectly(dbf, record, field, value.data()))
                throw std::runtime_error("cannot write record " + std::to_string(record));
        }
    }
    // shapelib may still hold the last record in memory, so the file is complete only after this.
    DBFClose(dbf);
}

}  // namespace kernmark::testing
