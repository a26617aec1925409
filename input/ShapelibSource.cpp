#include "ShapelibSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "GeographicRule.h"
#include "ShapeFileReader.h"
#include "ShapelibView.h"
#include "geometry/RunError.h"

namespace kernmark {

namespace {

ShapeKind KindOf(int shapeType) {
    switch (shapeType) {
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_POLYGONM: return ShapeKind::Polygons;
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_ARCM: return ShapeKind::Lines;
        default: return ShapeKind::Other;
    }
}

// The bytes a record of this type needs, header included, to hold the X
// and Y of what it declares; Z and M come after them and are never read.
std::int64_t BytesForXY(const SHPObject& shape) {
    const std::int64_t parts = std::max(shape.nParts, 0);
    const std::int64_t points = std::max(shape.nVertices, 0);
    switch (shape.nSHPType) {
        case SHPT_NULL: return 8 + 4;
        case SHPT_POINT:
        case SHPT_POINTZ:
        case SHPT_POINTM: return 8 + 4 + 16;
        case SHPT_MULTIPOINT:
        case SHPT_MULTIPOINTZ:
        case SHPT_MULTIPOINTM: return 8 + 4 + 32 + 4 + 16 * points;
        case SHPT_MULTIPATCH: return 8 + 4 + 32 + 8 + 8 * parts + 16 * points;
        default: return 8 + 4 + 32 + 8 + 4 * parts + 16 * points;
    }
}

std::int64_t BigEndianInt(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
}

void Destroy(void* shape) { SHPDestroyObject(static_cast<SHPObject*>(shape)); }

class ShapelibSource final : public ShapeSource {
public:
    ShapelibSource(ShapeFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {
        int type = 0;
        double minBound[4];
        double maxBound[4];
        SHPGetInfo(file_.get(), &count_, &type, minBound, maxBound);
        kind_ = KindOf(type);
        // Only X and Y are put on the grid, so only their bounds count; Z
        // and M bounds often hold no-data markers such as -1e38.
        bounds_ = SourceBounds{minBound[0], minBound[1], maxBound[0], maxBound[1]};
        // shapelib seeks before every record, so moving the position here is harmless.
        SHPInfo& info = *file_;
        if (info.sHooks.FSeek(info.fpSHP, 0, SEEK_END) == 0)
            fileEnd_ = static_cast<std::int64_t>(info.sHooks.FTell(info.fpSHP));
    }

    int Count() const override { return count_; }
    ShapeKind Kind() const override { return kind_; }
    SourceBounds Bounds() const override { return bounds_; }
    // The .prj is read when first asked for: a run that measures nothing
    // (the table placement) opens no file more than it did.
    bool Geographic() const override {
        if (!geographic_) geographic_ = ShapefileIsGeographic(path_);
        return *geographic_;
    }

    HeldShape Read(int k) override {
        SHPObject* shape = SHPReadObject(file_.get(), k);
        if (!shape || !FitsInRecord(k, *shape)) {
            if (shape) SHPDestroyObject(shape);
            throw RunError("図形 " + std::to_string(k) + " を読み込めません");
        }
        // shapelib gives every shape X, Y, Z and M arrays.
        const std::size_t bytes = static_cast<std::size_t>(std::max(shape->nVertices, 0)) * 4 * sizeof(double);
        return HeldShape(ViewOf(*shape), bytes, shape, Destroy);
    }

    void HoldSeveral(bool several) override { SHPSetFastModeReadObject(file_.get(), several ? 0 : 1); }

private:
    // shapelib takes a record's length from the .shx, and when the .shp
    // ends short of it, it accepts the record whose own header agrees with
    // what was read, yet parses it to the .shx's length: the last vertices
    // then come from its buffer past what was read. The record's bytes are
    // in the buffer, its header first.
    bool FitsInRecord(int k, const SHPObject& shape) const {
        const SHPInfo& info = *file_;
        const std::int64_t offset = info.panRecOffset[k];
        const std::int64_t own = 8 + 2 * BigEndianInt(info.pabyRec + 4);
        const std::int64_t held = std::min({own, fileEnd_ - offset, std::int64_t{info.panRecSize[k]} + 8});
        return BytesForXY(shape) <= held;
    }

    ShapeFile file_;
    int count_ = 0;
    ShapeKind kind_ = ShapeKind::Other;
    SourceBounds bounds_;
    std::int64_t fileEnd_ = 0;
    std::string path_;
    mutable std::optional<bool> geographic_;
};

}  // namespace

std::unique_ptr<ShapeSource> OpenShapelibSource(const std::string& path) {
    ShapeFile file = OpenShapeFile(path);
    if (!file) return nullptr;
    return std::make_unique<ShapelibSource>(std::move(file), path);
}

}  // namespace kernmark
