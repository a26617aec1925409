#include "GeoPackageBlob.h"

#include <cstdint>
#include <cstring>

namespace kernmark::layer {

namespace {

// WKB read with bounds checked at every step.
class WkbReader {
public:
    WkbReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool Byte(unsigned char& value) {
        if (size_ - at_ < 1) return false;
        value = data_[at_++];
        return true;
    }
    bool Word(std::uint32_t& value) {
        if (size_ - at_ < 4) return false;
        std::memcpy(&value, data_ + at_, 4);
        if (swap_) value = __builtin_bswap32(value);
        at_ += 4;
        return true;
    }
    bool Double(double& value) {
        if (size_ - at_ < 8) return false;
        std::uint64_t bits;
        std::memcpy(&bits, data_ + at_, 8);
        if (swap_) bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, 8);
        at_ += 8;
        return true;
    }
    bool Skip(std::size_t bytes) {
        if (size_ - at_ < bytes) return false;
        at_ += bytes;
        return true;
    }
    std::size_t Left() const { return size_ - at_; }
    // Each geometry, a part of a collection included, says its own byte order.
    bool Order() {
        unsigned char order;
        if (!Byte(order) || order > 1) return false;
        swap_ = order == 0;  // 0: big-endian; this machine is little-endian
        return true;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool swap_ = false;
};

// The flat type (2 line, 3 polygon, 5 multiline, 6 multipolygon) and the
// doubles per vertex, from an ISO code (1000 Z, 2000 M, 3000 ZM) or the
// older Z bit; false for anything else, which GDAL is left to judge.
bool SplitType(std::uint32_t code, std::uint32_t& flat, int& doubles) {
    if (code & 0x80000000u) {
        code &= ~0x80000000u;
        if (code >= 1000) return false;
        flat = code;
        doubles = 3;
        return true;
    }
    if (code >= 4000) return false;
    flat = code % 1000;
    doubles = code >= 3000 ? 4 : code >= 1000 ? 3 : 2;
    return true;
}

// One ring or line: its start, then its X and Y.
bool ReadPoints(WkbReader& wkb, int doubles, ShapeArrays& into) {
    std::uint32_t count;
    if (!wkb.Word(count)) return false;
    // Counted against what is left before anything is reserved: a damaged
    // count claims millions of points.
    if (count > wkb.Left() / (8u * static_cast<unsigned>(doubles))) return false;
    if (into.x.size() + count > static_cast<std::size_t>(INT32_MAX)) return false;
    const std::size_t first = into.x.size();
    into.starts.push_back(static_cast<int>(first));
    into.x.resize(first + count);
    into.y.resize(first + count);
    // The count was checked against the bytes left, so every read succeeds.
    for (std::uint32_t i = 0; i < count; ++i) {
        wkb.Double(into.x[first + i]);
        wkb.Double(into.y[first + i]);
        wkb.Skip(8u * static_cast<unsigned>(doubles - 2));
    }
    return true;
}

bool ReadPolygonBody(WkbReader& wkb, int doubles, ShapeArrays& into) {
    std::uint32_t rings;
    if (!wkb.Word(rings) || rings > wkb.Left() / 4) return false;
    for (std::uint32_t r = 0; r < rings; ++r)
        if (!ReadPoints(wkb, doubles, into)) return false;
    return true;
}

// A part of a multi-geometry: its own byte order and a type of `flat`.
bool ReadPart(WkbReader& wkb, std::uint32_t flat, ShapeArrays& into) {
    std::uint32_t code, partFlat;
    int doubles;
    if (!wkb.Order() || !wkb.Word(code) || !SplitType(code, partFlat, doubles) || partFlat != flat) return false;
    return flat == 3 ? ReadPolygonBody(wkb, doubles, into) : ReadPoints(wkb, doubles, into);
}

}  // namespace

std::optional<std::size_t> GeoPackageWkbStart(const unsigned char* blob, std::size_t size) {
    if (size < 8 || blob[0] != 'G' || blob[1] != 'P' || blob[2] != 0) return std::nullopt;
    const unsigned char flags = blob[3];
    // An extended blob is no WKB that follows; an empty one is left to
    // GDAL, whatever WKB comes after its flag.
    if (flags & 0x30) return std::nullopt;
    static constexpr std::size_t kEnvelopeBytes[] = {0, 32, 48, 48, 64};
    const unsigned envelope = (flags >> 1) & 0x07;
    if (envelope >= std::size(kEnvelopeBytes)) return std::nullopt;
    const std::size_t start = 8 + kEnvelopeBytes[envelope];
    if (start > size) return std::nullopt;
    return start;
}

bool ReadLinearWkb(const unsigned char* data, std::size_t size, ShapeArrays& into, bool& polygon, bool& line) {
    into.x.clear();
    into.y.clear();
    into.starts.clear();
    into.line = false;
    WkbReader wkb(data, size);
    std::uint32_t code, flat;
    int doubles;
    bool read = wkb.Order() && wkb.Word(code) && SplitType(code, flat, doubles);
    if (read) {
        switch (flat) {
            case 2: read = ReadPoints(wkb, doubles, into); break;
            case 3: read = ReadPolygonBody(wkb, doubles, into); break;
            case 5:
            case 6: {
                std::uint32_t parts;
                read = wkb.Word(parts) && parts <= wkb.Left() / 9;
                for (std::uint32_t p = 0; read && p < parts; ++p) read = ReadPart(wkb, flat == 5 ? 2 : 3, into);
                break;
            }
            default: read = false;
        }
    }
    if (!read) {
        into.x.clear();
        into.y.clear();
        into.starts.clear();
        return false;
    }
    // GDAL's empty geometry has no vertex at all, whatever its rings; it
    // adds nothing and says no kind.
    if (into.x.empty()) {
        into.starts.clear();
        return true;
    }
    if (flat == 3 || flat == 6) {
        polygon = true;
    } else {
        line = true;
        into.line = true;
    }
    return true;
}

}  // namespace kernmark::layer
