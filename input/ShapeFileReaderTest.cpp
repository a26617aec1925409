#include "input/ShapeFileReader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark {
namespace {

using testing::Ring;
using testing::ScratchDir;
using testing::TestShape;

// Shapes of many sizes, so that records start and end at every kind of
// place in the read window, and some are larger than the window itself.
std::vector<TestShape> MixedShapes() {
    std::vector<TestShape> shapes;
    for (int s = 0; s < 120; ++s) {
        const int vertices = s % 40 == 13 ? 4500 + s : 3 + (s * 37) % 600;  // 4500 vertices: 72 KB
        Ring ring;
        for (int i = 0; i < vertices; ++i) {
            const double a = 2 * M_PI * i / vertices;
            ring.push_back({s + std::cos(a), s * 0.5 + std::sin(a)});
        }
        ring.push_back(ring.front());
        shapes.push_back(s % 11 == 5 ? TestShape{} : TestShape{ring});
    }
    return shapes;
}

TEST(ShapeFileReader, ReadsWhatShapelibsOwnFileLayerReads) {
    ScratchDir dir;
    const std::string base = dir / "mixed";
    testing::WriteShapeFile(base, SHPT_POLYGON, MixedShapes());

    const ShapeFile ours = OpenShapeFile(base + ".shp");
    const ShapeFile plain(SHPOpen((base + ".shp").c_str(), "rb"));
    ASSERT_TRUE(ours);
    ASSERT_TRUE(plain);
    int count = 0, type = 0, plainCount = 0;
    double minB[4], maxB[4], plainMin[4], plainMax[4];
    SHPGetInfo(ours.get(), &count, &type, minB, maxB);
    SHPGetInfo(plain.get(), &plainCount, &type, plainMin, plainMax);
    ASSERT_EQ(count, 120);
    ASSERT_EQ(plainCount, 120);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(minB[i], plainMin[i]);

    // Every shape in order (records then straddle the window's end), then
    // out of order, as a reader may jump around.
    std::vector<int> order;
    for (int k = 0; k < count; ++k) order.push_back(k);
    order.insert(order.end(), {119, 118, 10, 13, 54, 55, 4, 5, 6, 7});
    for (int k : order) {
        SHPObject* a = SHPReadObject(ours.get(), k);
        SHPObject* b = SHPReadObject(plain.get(), k);
        ASSERT_TRUE(a && b) << k;
        ASSERT_EQ(a->nSHPType, b->nSHPType) << k;
        ASSERT_EQ(a->nVertices, b->nVertices) << k;
        ASSERT_EQ(a->nParts, b->nParts) << k;
        for (int v = 0; v < a->nVertices; ++v) {
            ASSERT_EQ(a->padfX[v], b->padfX[v]) << k << ":" << v;
            ASSERT_EQ(a->padfY[v], b->padfY[v]) << k << ":" << v;
        }
        SHPDestroyObject(a);
        SHPDestroyObject(b);
    }
}

TEST(ShapeFileReader, MissingOrTruncatedFilesDoNotOpen) {
    ScratchDir dir;
    EXPECT_FALSE(OpenShapeFile(dir / "missing.shp"));
    testing::WriteFile(dir / "short.shp", std::string(50, '\0'));
    testing::WriteFile(dir / "short.shx", std::string(50, '\0'));
    EXPECT_FALSE(OpenShapeFile(dir / "short.shp"));
    EXPECT_FALSE(OpenShapeFile(dir.path()));
}

}  // namespace
}  // namespace kernmark
