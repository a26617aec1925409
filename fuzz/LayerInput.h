#pragma once
// How one fuzz input becomes what --layer reads beside a shapefile: its
// attribute table (.dbf), the .cpg and .prj beside it, the --encoding given
// and the number of shapes the table's records are paired with.
//
//   byte 0, bits 0-1: --encoding: none, CP932, CP1252, UTF-8
//   byte 0, bit 2:    a .cpg is there;  bit 3: a .prj is there
//   byte 1:           the number of shapes, 0-255
//   bytes 2-3, 4-5:   the lengths of the .cpg and the .prj (little-endian,
//                     cut to what is there), then their bytes; the rest is
//                     the .dbf

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kernmark::fuzz {

struct LayerInput {
    std::string encoding;
    std::optional<std::string> cpg, prj;
    int shapes = 0;
    std::string dbf;
};

LayerInput DecodeLayerInput(const std::uint8_t* data, std::size_t size);
// The inverse, for writing seeds.
std::string EncodeLayerInput(const LayerInput& input);

}  // namespace kernmark::fuzz
