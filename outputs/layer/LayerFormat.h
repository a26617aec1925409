#pragma once
// The formats --layer writes, and what each needs of GDAL and of us.

#include <string>
#include <vector>

namespace kernmark::layer {

struct LayerFormat {
    std::string name;    // as on the command line, and the file's extension
    std::string driver;  // GDAL's driver
    std::vector<std::string> layerOptions;
    // Options only for a layer with a coordinate system.
    std::vector<std::string> optionsWithSrs;
    // The format's own columns, which no field may be called.
    std::vector<std::string> reservedNames;
    // A dBase table (a shapefile's .dbf): text in an encoding the .cpg names,
    // field names of at most 10 bytes in it, every field of a fixed width
    // in bytes that each value must fit, logical fields stored as 'L'.
    bool dBase = false;
    // Text fields have a length in characters that values keep to
    // (GeoPackage's TEXT(n)).
    bool textLengthInCharacters = false;
    // The files of one output, the first the one GDAL creates; the others
    // are written beside it, some only when there is something to say.
    std::vector<std::string> extensions;
    // Files that may lie beside an older output and would describe the new
    // one wrongly (the old coordinate system, encoding or spatial index).
    std::vector<std::string> staleExtensions;
    // Written in memory and copied to disk by us: the driver does not check
    // its own writes, so a full disk would leave a cut file it calls written.
    bool writtenInMemory = false;
};

// Null for a name that is not a format of ours.
const LayerFormat* FindLayerFormat(const std::string& name);

// dBase's most bytes in a field: 254 for text, 255 for a number.
inline constexpr int kMostTextBytes = 254;
inline constexpr int kMostNumberWidth = 255;
// A dBase field name's most bytes.
inline constexpr int kMostNameBytes = 10;

}  // namespace kernmark::layer
