/*
 * Builds the starting inputs for fuzzing the conversion run. A table of small shape files, sound
 * and damaged, is written to a scratch folder through the shapefile writer, read back as bytes,
 * and damaged further where an entry asks for it. Each entry then yields two seeds, one encoded
 * with both the .shp and the .shx and one from the .shp alone.
 */
#include "Seeds.h"

#include <shapefil.h>

#include <cmath>
#include <limits>

#include "ShapeInput.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark::fuzz {

namespace {

using testing::Comb;
using testing::HeaderBounds;
using testing::Ring;
using testing::TestShape;
using testing::Vertex;

// The first vertex is repeated to close the ring, so a square has five. Holes built with it run in
// the same direction as their outer ring.
Ring Square(double x0, double y0, double side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}

// A U whose middle line meets both arms: the widest span decides.
Ring UShape() { return {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}, {0, 0}}; }

// Works on a copy, so a ring shared between entries, such as line[0], keeps its own Z and M.
Ring WithZM(Ring r, double z, double m) {
    for (Vertex& v : r) {
        v.z = z;
        v.m = m;
    }
    return r;
}

// Entries are filled by position, so a new field belongs at the end, with a default.
struct SeedShapeFile {
    std::string name;
    int type;
    std::vector<TestShape> shapes;
    bool patchBounds = false;
    HeaderBounds bounds{0, 0, 0, 0};
    std::size_t cutShpBy = 0;  // bytes taken off the end of the .shp
    // The first record's header then claims no more than is left of it,
    // while the .shx still claims the whole record.
    bool recordHeaderAgrees = false;
};

// Names must differ: each is both the scratch file's base name and the stem of its two seeds'
// names.
std::vector<SeedShapeFile> SeedShapeFiles() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TestShape square{Square(0, 0, 10)};
    const TestShape withHole{Square(0, 0, 10), Square(4, 4, 2)};
    const TestShape twoHoles{Square(0, 0, 10), Square(1, 1, 2), Square(6, 6, 2)};
    const TestShape twoIslands{Square(0, 0, 3), Square(5, 5, 3)};
    const TestShape lonLat{Square(139.70, 35.60, 0.05), Square(139.72, 35.62, 0.01)};
    const TestShape sliver{{{0, 0}, {1e-9, 0}, {0, 10}, {0, 0}}};
    const TestShape line{{{0, 0}, {10, 10}, {20, 0}}};
    const TestShape twoPoints{{{0, 0}, {1, 1}}};
    // The cuts fall in the last record. One square makes a 236-byte .shp (100 header, 8 record
    // header, 128 content), so cutting 100 leaves 136 bytes, which end inside the record's
    // bounding box.
    std::vector<SeedShapeFile> files = {
        {"polygon", SHPT_POLYGON, {square, withHole, twoHoles, twoIslands, {UShape()}}},
        {"polygon-lonlat", SHPT_POLYGON, {lonLat, square}},
        {"polygon-nulls", SHPT_POLYGON, {{}, square, {}, twoPoints, sliver}},
        {"polygon-z", SHPT_POLYGONZ, {{WithZM(Square(0, 0, 10), 3776, 0)}, {WithZM(UShape(), 12, 0)}}},
        {"polygon-m", SHPT_POLYGONM, {{WithZM(Square(0, 0, 10), 0, -1e38)}, withHole}},
        {"polyline", SHPT_ARC, {line, {UShape()}, square}},
        {"polyline-z", SHPT_ARCZ, {{WithZM(line[0], 5, 0)}, withHole}},
        {"polyline-m", SHPT_ARCM, {{WithZM(line[0], 0, 7)}, twoIslands}},
        {"comb", SHPT_POLYGON, {{Comb(40)}, square}},
        {"wide", SHPT_POLYGON, {square, {{{-180, -10}, {180, -10}, {180, 10}, {-180, 10}, {-180, -10}}}}},
        {"empty", SHPT_POLYGON, {}},
        {"point", SHPT_POINT, {{{{1, 2}}}}},
        {"multipoint", SHPT_MULTIPOINT, {{{{1, 2}, {3, 4}}}}},
        {"pointz", SHPT_POINTZ, {{{{1, 2, 3}}}}},
        {"multipatch", SHPT_MULTIPATCH, {square}},
        {"truncated", SHPT_POLYGON, {square, withHole}, false, {}, 20},
        {"truncated-header", SHPT_POLYGON, {square}, false, {}, 100},
        {"truncated-record", SHPT_POLYGON, {square}, false, {}, 8, true},
        {"bounds-nan", SHPT_POLYGON, {square}, true, {nan, 0, 10, 10}},
        {"bounds-tiny", SHPT_POLYGON, {square}, true, {0, 0, 1e-12, 1e-12}},
        {"bounds-below-vertices", SHPT_POLYGON, {square, withHole}, true, {0, 0, 1, 1}},
        {"bounds-zm-marker", SHPT_POLYGONM, {square}, true, {0, 0, 10, 10, nan, 3.75e72, -1.7976931348623157e308, 0}},
    };
    return files;
}

}  // namespace

std::vector<Seed> MakeSeeds() {
    testing::ScratchDir dir;
    std::vector<Seed> seeds;
    int digits = 0;
    for (const SeedShapeFile& file : SeedShapeFiles()) {
        const std::string base = dir / file.name;
        testing::WriteShapeFile(base, file.type, file.shapes);
        if (file.patchBounds) testing::PatchHeaderBounds(base, file.bounds);
        std::string shp = testing::ReadFile(base + ".shp");
        const std::string shx = testing::ReadFile(base + ".shx");
        // Capped at the file's size, since the unsigned subtraction would otherwise wrap round to
        // a huge length.
        shp.resize(shp.size() - std::min(file.cutShpBy, shp.size()));
        // The first record's content starts at byte 108, and its length is counted in 16-bit
        // words. For the square cut by 8, (228 - 108) / 2 gives 60, against 64 in the .shx.
        if (file.recordHeaderAgrees && shp.size() >= 108) {
            const std::size_t words = (shp.size() - 108) / 2;
            // The length field is big-endian, so the highest byte goes first.
            for (int i = 0; i < 4; ++i) shp[104 + i] = static_cast<char>(words >> (24 - 8 * i));
        }
        // Walk through the decimals settings, "none chosen" (7) included.
        seeds.push_back({file.name + "-explicit", EncodeExplicit(shp, shx, digits % 8)});
        // The offset of 3 gives the two seeds of one file different settings: the first gets 0 and
        // 3, the sixth 5 and 0.
        seeds.push_back({file.name + "-derived", EncodeDerived(shp, (digits + 3) % 8)});
        ++digits;
    }
    return seeds;
}

}  // namespace kernmark::fuzz
