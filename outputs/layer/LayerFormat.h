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
    // The encoding text is stored in ("" for UTF-8), and the most bytes a
    // field name may take in it (0: no limit).
    std::string textEncoding;
    std::size_t nameBytes = 0;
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

}  // namespace kernmark::layer
