/*
 * Checks the shapelib source against real files written to a scratch directory. One test patches
 * the bytes of a good .shp so that its lengths disagree with the .shx, then reads it back through
 * OpenShapelibSource; the other compares kind and bounds with what was written.
 */
#include "input/ShapelibSource.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstdint>
#include <string>

#include "geometry/RunError.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::ScratchDir;

// Overwrites four bytes in place, highest first: 60 becomes 00 00 00 3C.
void PutBigEndian(std::string& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (24 - 8 * i));
}

// Two unit squares of 5 vertices (records of 8 + 128 bytes); the second
// is then cut, its record header and the file telling one length and the
// .shx another.
struct Damage {
    const char* name;
    int cutBytes;     // taken off the end of the .shp
    int headerWords;  // the second record's own content length, in 16-bit words
    // Whether Read(1) must succeed; otherwise it must throw RunError.
    bool secondReads;
};

// A square needs 8 + 4 + 32 + 8 + 4 + 5 * 16 = 136 bytes, and the smallest of the three lengths
// must reach that. A header of 60 words gives 8 + 120 = 128, too few; one of 70 gives 148, but the
// file and the .shx still hold it to 136, so the shape reads.
TEST(ShapelibSource, ARecordMustHoldTheVerticesItDeclares) {
    // clang-format off
    const Damage cases[] = {
        {"whole",                                    0, 64, true},
        {"the file and its header 8 bytes short",    8, 60, false},
        {"the file 8 bytes short, the header whole", 8, 64, false},
        {"the header short, the file whole",         0, 60, false},
        {"a header longer than the record",          0, 70, true},
    };
    // clang-format on
    for (const Damage& d : cases) {
        ScratchDir dir;
        const std::string base = dir / "squares";
        testing::WriteShapeFile(base, SHPT_POLYGON, {{testing::Square(0, 0, 1, 1)}, {testing::Square(2, 0, 3, 1)}});
        std::string shp = testing::ReadFile(base + ".shp");
        ASSERT_EQ(shp.size(), 100u + 2 * 136u);
        shp.resize(shp.size() - static_cast<std::size_t>(d.cutBytes));
        // The file header's own length, also in 16-bit words, is kept in step with the cut: 364
        // bytes give 182.
        PutBigEndian(shp, 24, static_cast<std::int32_t>(shp.size() / 2));
        // Skips the file header, the first record and the second record's number, to reach its
        // content length.
        PutBigEndian(shp, 100 + 136 + 4, d.headerWords);
        testing::WriteFile(base + ".shp", shp);

        const std::unique_ptr<ShapeSource> source = OpenShapelibSource(base + ".shp");
        ASSERT_TRUE(source) << d.name;
        ASSERT_EQ(source->Count(), 2) << d.name;
        // The temporary shape is released at the end of this statement, before the next read, as
        // the source requires while it reuses one object.
        EXPECT_EQ(source->Read(0).View().vertexCount, 5) << d.name;
        // The refusal must hold both when shapelib reuses one object and when it allocates each.
        for (const bool several : {false, true}) {
            source->HoldSeveral(several);
            try {
                const HeldShape second = source->Read(1);
                EXPECT_TRUE(d.secondReads) << d.name;
                ASSERT_EQ(second.View().vertexCount, 5) << d.name;
                // Vertex 4 closes the ring at (2, 0); its Y is the last 8 bytes of the record, the
                // first to be lost in a cut.
                EXPECT_EQ(second.View().x[4], 2) << d.name;
                EXPECT_EQ(second.View().y[4], 0) << d.name;
            } catch (const RunError& e) {
                EXPECT_FALSE(d.secondReads) << d.name;
                EXPECT_STREQ(e.what(), "図形 1 を読み込めません") << d.name;
            }
        }
    }
}

TEST(ShapelibSource, KindAndBoundsComeFromTheHeader) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "lines", SHPT_ARCZ, {{testing::Square(-3, 1, 4, 2)}});
    testing::WriteShapeFile(dir / "rings", SHPT_POLYGON, {{testing::Square(-3, 1, 4, 2)}});
    // No shapes at all, so the kind can come only from the file's declared type.
    testing::WriteShapeFile(dir / "points", SHPT_POINT, {});
    const std::unique_ptr<ShapeSource> lines = OpenShapelibSource(dir / "lines.dbf");  // shapelib finds the .shp
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->Kind(), ShapeKind::Lines);
    const SourceBounds b = lines->Bounds();
    EXPECT_EQ(b.minX, -3);
    EXPECT_EQ(b.minY, 1);
    EXPECT_EQ(b.maxX, 4);
    EXPECT_EQ(b.maxY, 2);
    EXPECT_EQ(OpenShapelibSource(dir / "rings.shp")->Kind(), ShapeKind::Polygons);
    EXPECT_EQ(OpenShapelibSource(dir / "points.shp")->Kind(), ShapeKind::Other);
    EXPECT_FALSE(OpenShapelibSource(dir / "missing.shp"));
}

}  // namespace
}  // namespace kernmark
