/*
 * Converts between a flat fuzz input and a .shp/.shx pair. Decoding accepts bytes of any length,
 * cutting a stated index length to what is present, and in derived mode walks the .shp to make the
 * index. The encoders write the layout the decoder reads, so the .shp survives a round trip whole.
 */
#include "ShapeInput.h"

#include <algorithm>

namespace kernmark::fuzz {

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kRecordHeaderSize = 8;
// More entries than any input of a few kilobytes can hold records for; the
// cap only keeps a pathological walk short.
constexpr std::size_t kMaxDerivedRecords = 100000;

// The caller must ensure four bytes at `at`. The unsigned cast stops bytes from 0x80 up from
// sign-extending over the higher ones.
std::uint32_t ReadBigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

void AppendBigEndian32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void PutBigEndian32(std::string& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

}  // namespace

ShapeInput DecodeShapeInput(const std::uint8_t* data, std::size_t size) {
    ShapeInput input;
    if (size == 0) return input;
    const std::uint8_t control = data[0];
    input.digits = control & 0x7;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    std::size_t restSize = size - 1;
    if (control & 0x8) {
        input.shp.assign(rest, restSize);
        input.shx = DeriveIndex(input.shp);
        return input;
    }
    std::size_t shxSize = 0;
    // With fewer than two bytes left there is no length: the index stays empty and a single
    // leftover byte becomes the .shp.
    if (restSize >= 2) {
        shxSize = static_cast<std::size_t>(data[1]) | (static_cast<std::size_t>(data[2]) << 8);
        rest += 2;
        restSize -= 2;
    }
    shxSize = std::min(shxSize, restSize);
    input.shx.assign(rest, shxSize);
    input.shp.assign(rest + shxSize, restSize - shxSize);
    return input;
}

std::string EncodeExplicit(const std::string& shp, const std::string& shx, int digits) {
    std::string out;
    out += static_cast<char>(digits & 0x7);
    // Two bytes hold the length, so a longer index loses its tail; otherwise the decoder would
    // split at the wrong place.
    const std::size_t shxSize = std::min<std::size_t>(shx.size(), 0xffff);
    out += static_cast<char>(shxSize & 0xff);
    out += static_cast<char>(shxSize >> 8);
    out.append(shx, 0, shxSize);
    out += shp;
    return out;
}

std::string EncodeDerived(const std::string& shp, int digits) {
    std::string out;
    out += static_cast<char>((digits & 0x7) | 0x8);
    out += shp;
    return out;
}

// Offsets and lengths count 16-bit words. One square polygon has its record at byte 100 with 64
// words of content, giving the entry (50, 64); the walk ends at byte 236 and the index is 54 words
// long.
std::string DeriveIndex(const std::string& shp) {
    std::string index = shp.substr(0, kHeaderSize);
    index.resize(kHeaderSize, '\0');
    std::size_t at = kHeaderSize;
    std::size_t records = 0;
    while (at + kRecordHeaderSize <= shp.size() && records < kMaxDerivedRecords) {
        const std::uint32_t words = ReadBigEndian32(shp, at + 4);
        AppendBigEndian32(index, static_cast<std::uint32_t>(at / 2));
        AppendBigEndian32(index, words);
        ++records;
        // Moves on by at least 8 bytes even for a zero length, and keeps `at` even, so at / 2 is
        // exact.
        const std::size_t next = at + kRecordHeaderSize + 2 * static_cast<std::size_t>(words);
        if (next > shp.size()) break;
        at = next;
    }
    PutBigEndian32(index, 24, static_cast<std::uint32_t>(index.size() / 2));
    return index;
}

}  // namespace kernmark::fuzz
