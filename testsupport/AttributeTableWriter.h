#pragma once
// Writes a shapefile's attribute table (.dbf) for tests with shapelib's own
// writer, byte for byte as given: names and values in whatever encoding
// the test chooses, and the code page the table declares.

#include <string>
#include <vector>

namespace kernmark::testing {

struct AttributeField {
    std::string name;  // bytes, at most 10
    char type;         // 'C', 'N', 'F', 'D', 'L'
    int width;
    int decimals = 0;
};

// One value per field, the bytes to store; an empty one is null to dBase.
using AttributeRecord = std::vector<std::string>;

// Writes base.dbf. `codePage` is shapelib's: "" declares nothing, "LDID/n"
// sets the header's language driver byte, anything else is written to
// base.cpg.
void WriteAttributeTable(const std::string& base, const std::vector<AttributeField>& fields,
                         const std::vector<AttributeRecord>& records, const std::string& codePage = "");

}  // namespace kernmark::testing
