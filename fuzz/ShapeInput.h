#pragma once
// How one fuzz input becomes a shapefile: a control byte, then either an
// explicit .shx/.shp split or a .shp whose index is rebuilt from its own
// record headers. Rebuilding the index lets damaged records reach the reader
// instead of being turned away by an index that does not match.
//
//   byte 0, bits 0-2: decimals setting for the run (7: none chosen)
//   byte 0, bit 3:    1 = index derived from the .shp, 0 = explicit split
//   explicit:         bytes 1-2 = .shx length (little-endian, cut to what is
//                     there), then the .shx bytes, then the .shp bytes
//   derived:          bytes 1.. = the .shp bytes

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernmark::fuzz {

struct ShapeInput {
    std::string shp;
    std::string shx;
    int digits = 3;
};

ShapeInput DecodeShapeInput(const std::uint8_t* data, std::size_t size);

// The inverse, for writing seeds.
std::string EncodeExplicit(const std::string& shp, const std::string& shx, int digits);
std::string EncodeDerived(const std::string& shp, int digits);

// An index for `shp`: its 100-byte header (zero-padded when short) with the
// index's own length, and one entry per record header found by walking the
// records from byte 100. A record that runs past the end of the file still
// gets its entry; the walk stops there.
std::string DeriveIndex(const std::string& shp);

}  // namespace kernmark::fuzz
