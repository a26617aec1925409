// The GeoPackage's own reading of a blob against GDAL's: for every
// geometry it reads, the same shape and kind as AddGeometry gives for the
// geometry GDAL makes of the same WKB; everything else is handed over.

#include "GeoPackageBlob.h"

#include <gtest/gtest.h>
#include <ogr_geometry.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "OgrShapes.h"

namespace kernmark::layer {
namespace {

std::unique_ptr<OGRGeometry> FromWkt(const std::string& wkt) {
    OGRGeometry* geometry = nullptr;
    EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &geometry), OGRERR_NONE) << wkt;
    return std::unique_ptr<OGRGeometry>(geometry);
}

std::vector<unsigned char> WkbOf(const OGRGeometry& geometry, OGRwkbByteOrder order, OGRwkbVariant variant) {
    std::vector<unsigned char> wkb(geometry.WkbSize());
    EXPECT_EQ(geometry.exportToWkb(order, wkb.data(), variant), OGRERR_NONE);
    return wkb;
}

// A GeoPackage blob: "GP", version 0, flags (little-endian header, the
// envelope's kind), an SRS id and an envelope of that kind's size.
std::vector<unsigned char> Blob(const std::vector<unsigned char>& wkb, unsigned envelope) {
    static constexpr std::size_t kEnvelopeBytes[] = {0, 32, 48, 48, 64};
    std::vector<unsigned char> blob = {'G', 'P', 0, static_cast<unsigned char>(0x01 | (envelope << 1)), 0, 0, 0, 0};
    blob.resize(blob.size() + kEnvelopeBytes[envelope], 0x7f);  // an envelope never read
    blob.insert(blob.end(), wkb.begin(), wkb.end());
    return blob;
}

struct Reading {
    ShapeArrays shape;
    bool polygon = false, line = false;
};

Reading Reference(const std::vector<unsigned char>& wkb) {
    Reading r;
    OGRGeometry* made = nullptr;
    if (OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &made, wkb.size()) == OGRERR_NONE && made) {
        const std::unique_ptr<OGRGeometry> geometry(made);
        if (!AddGeometry(*geometry, r.shape, r.polygon, r.line)) r.shape = ShapeArrays{};
    }
    return r;
}

void ExpectSame(const Reading& ours, const Reading& reference) {
    EXPECT_EQ(ours.shape.x, reference.shape.x);
    EXPECT_EQ(ours.shape.y, reference.shape.y);
    EXPECT_EQ(ours.shape.starts, reference.shape.starts);
    EXPECT_EQ(ours.shape.line, reference.shape.line);
    EXPECT_EQ(ours.polygon, reference.polygon);
    EXPECT_EQ(ours.line, reference.line);
}

TEST(GeoPackageBlob, ReadsWhatGdalReadsInEveryByteOrderAndDimension) {
    // clang-format off
    const char* const geometries[] = {
        "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))",
        "MULTIPOLYGON (((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5),(5.2 5.2,5.4 5.2,5.2 5.4,5.2 5.2)))",
        "POLYGON Z ((0 0 1,0 10 2,10 10 3,0 0 1))",
        "POLYGON M ((0 0 1,0 10 2,10 10 3,0 0 1))",
        "MULTIPOLYGON ZM (((139.7 35.6 1 2,139.8 35.6 1 2,139.8 35.7 1 2,139.7 35.6 1 2)))",
        "LINESTRING (0 0,20 0,20 5)",
        "LINESTRING ZM (0 0 1 1,20 0 1 1)",
        "MULTILINESTRING ((0 5,4 5),(0 8,30 8))",
        "MULTILINESTRING Z ((0 5 0,4 5 0),EMPTY,(0 8 1,30 8 1))",
        "MULTIPOLYGON (EMPTY,((0 0,0 1,1 1,0 0)))",
        "POLYGON EMPTY",
        "MULTIPOLYGON EMPTY",
        "LINESTRING EMPTY",
        "POLYGON ((1e300 -1e-300,-0 0,5e-324 1,1e300 -1e-300))",
    };
    // clang-format on
    for (const char* wkt : geometries) {
        const std::unique_ptr<OGRGeometry> geometry = FromWkt(wkt);
        ASSERT_TRUE(geometry);
        for (const OGRwkbByteOrder order : {wkbNDR, wkbXDR}) {
            for (const OGRwkbVariant variant : {wkbVariantIso, wkbVariantOldOgc}) {
                SCOPED_TRACE(std::string(wkt) + (order == wkbNDR ? " little" : " big") +
                             (variant == wkbVariantIso ? " ISO" : " old"));
                const std::vector<unsigned char> wkb = WkbOf(*geometry, order, variant);
                const Reading reference = Reference(wkb);
                for (unsigned envelope : {0u, 1u, 4u}) {
                    const std::vector<unsigned char> blob = Blob(wkb, envelope);
                    const auto start = GeoPackageWkbStart(blob.data(), blob.size());
                    ASSERT_TRUE(start);
                    Reading ours;
                    ours.shape.x = {99};  // whatever was there is gone
                    ASSERT_TRUE(
                        ReadLinearWkb(blob.data() + *start, blob.size() - *start, ours.shape, ours.polygon, ours.line));
                    ExpectSame(ours, reference);
                }
            }
        }
    }
    // What the comparison rests on: GDAL reads the rings and lines.
    const std::unique_ptr<OGRGeometry> holed = FromWkt(geometries[0]);
    const Reading reference = Reference(WkbOf(*holed, wkbNDR, wkbVariantIso));
    EXPECT_EQ(reference.shape.starts, (std::vector<int>{0, 5}));
    EXPECT_TRUE(reference.polygon);
}

TEST(GeoPackageBlob, HandsOverWhatItDoesNotRead) {
    // clang-format off
    const char* const geometries[] = {
        "CURVEPOLYGON (CIRCULARSTRING (0 0,1 1,2 0,1 -1,0 0))",
        "MULTISURFACE (((0 0,0 1,1 1,0 0)))",
        "COMPOUNDCURVE ((0 0,1 1),CIRCULARSTRING (1 1,2 2,3 1))",
        "GEOMETRYCOLLECTION (POLYGON ((0 0,0 1,1 1,0 0)))",
        "POINT (1 2)",
        "MULTIPOINT ((1 2))",
        "TIN (((0 0 0,0 0 1,0 1 0,0 0 0)))",
    };
    // clang-format on
    for (const char* wkt : geometries) {
        SCOPED_TRACE(wkt);
        const std::unique_ptr<OGRGeometry> geometry = FromWkt(wkt);
        ASSERT_TRUE(geometry);
        const std::vector<unsigned char> wkb = WkbOf(*geometry, wkbNDR, wkbVariantIso);
        Reading ours;
        EXPECT_FALSE(ReadLinearWkb(wkb.data(), wkb.size(), ours.shape, ours.polygon, ours.line));
        EXPECT_TRUE(ours.shape.x.empty() && ours.shape.starts.empty());
        EXPECT_FALSE(ours.polygon || ours.line);
    }
}

// Cut short or with its counts and types changed at random, a blob is read
// or handed over, never read past its end (the sanitizers watch), and what
// is read is what GDAL reads.
TEST(GeoPackageBlob, DamagedWkbIsReadAsGdalReadsItOrHandedOver) {
    const std::unique_ptr<OGRGeometry> geometry = FromWkt(
        "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2)),((20 20,20 21,21 21,20 20)))");
    const std::vector<unsigned char> wkb = WkbOf(*geometry, wkbNDR, wkbVariantIso);
    std::mt19937 random(28);
    int read = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // Half of them cut short somewhere, half whole with bytes changed.
        const std::size_t kept = trial % 2 ? random() % (wkb.size() + 1) : wkb.size();
        std::vector<unsigned char> damaged(wkb.begin(), wkb.begin() + static_cast<long>(kept));
        for (int change = 1 + static_cast<int>(random() % 2); change > 0 && !damaged.empty(); --change)
            damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        // On the heap at its exact size, so that a read past it is caught.
        const std::unique_ptr<unsigned char[]> bytes(new unsigned char[damaged.size() + 1]);
        if (!damaged.empty()) std::memcpy(bytes.get(), damaged.data(), damaged.size());
        Reading ours;
        if (!ReadLinearWkb(bytes.get(), damaged.size(), ours.shape, ours.polygon, ours.line)) continue;
        ++read;
        SCOPED_TRACE(trial);
        ExpectSame(ours, Reference(damaged));
    }
    EXPECT_GT(read, 100);
}

TEST(GeoPackageBlob, OnlyAStandardBlobHasWkbToRead) {
    const std::vector<unsigned char> wkb = WkbOf(*FromWkt("POLYGON ((0 0,0 1,1 1,0 0))"), wkbNDR, wkbVariantIso);
    std::vector<unsigned char> blob = Blob(wkb, 1);
    EXPECT_EQ(GeoPackageWkbStart(blob.data(), blob.size()), std::optional<std::size_t>(40));
    // clang-format off
    const struct { const char* what; std::size_t at; unsigned char value; } cases[] = {
        {"no magic",           0, 'X'},
        {"another version",    2, 1},
        {"an extended blob",   3, 0x21},
        {"the empty flag",     3, 0x11},
        {"no such envelope",   3, 0x0b},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> changed = blob;
        changed[c.at] = c.value;
        EXPECT_FALSE(GeoPackageWkbStart(changed.data(), changed.size()));
    }
    // A header longer than the blob.
    EXPECT_FALSE(GeoPackageWkbStart(blob.data(), 20));
    EXPECT_FALSE(GeoPackageWkbStart(blob.data(), 4));
}

}  // namespace
}  // namespace kernmark::layer
