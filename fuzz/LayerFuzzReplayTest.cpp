// Runs the layer's fuzzing seeds through its harness in the ordinary test
// run, so the harness and its checks stay in working order without
// libFuzzer, and shows that the checks reject a plan that breaks a rule.

#include <gtest/gtest.h>

#include <set>

#include "LayerCheck.h"
#include "LayerInput.h"
#include "LayerSeeds.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"

namespace kernmark::fuzz {
namespace {

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(LayerFuzzSeeds, EverySeedReadsSoundly) {
    testing::ScratchDir dir;
    std::set<bool> ended;  // with an error, and without
    for (const Seed& seed : MakeLayerSeeds()) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(CheckLayerInput(dir.path(), Bytes(seed.bytes), seed.bytes.size()), "");
        std::string problem;
        const std::string said = ReadLayerFiles(dir.path(), DecodeLayerInput(Bytes(seed.bytes), seed.bytes.size()),
                                                problem);
        ended.insert(said.find("error ") != std::string::npos);
    }
    EXPECT_EQ(ended.size(), 2u);
}

TEST(LayerFuzzInput, DecodesWhatWasEncoded) {
    LayerInput input;
    input.encoding = "CP1252";
    input.cpg = "1252";
    input.shapes = 7;
    input.dbf = "dbf bytes";
    const std::string bytes = EncodeLayerInput(input);
    const LayerInput decoded = DecodeLayerInput(Bytes(bytes), bytes.size());
    EXPECT_EQ(decoded.encoding, "CP1252");
    EXPECT_EQ(decoded.cpg, "1252");
    EXPECT_FALSE(decoded.prj);
    EXPECT_EQ(decoded.shapes, 7);
    EXPECT_EQ(decoded.dbf, "dbf bytes");
    // Lengths past the end take what is there.
    const std::string cut(
        "\x0c\x02\xff\xff\x05\x00"
        "abc",
        9);
    const LayerInput short_ = DecodeLayerInput(Bytes(cut), cut.size());
    EXPECT_EQ(short_.cpg, "abc");
    EXPECT_EQ(short_.prj, "");
    EXPECT_EQ(short_.dbf, "");
}

// The checks must reject what a faulty plan would write, or fuzzing would
// only ever find crashes.
TEST(LayerFuzzCheck, TellsSoundPlansFromUnsoundOnes) {
    testing::ScratchDir dir;
    testing::WriteAttributeTable(dir / "t", {{"NAME", 'C', 6}, {"AREA", 'N', 6, 2}}, {{"東京", "1234.5"}}, "UTF-8");
    layer::SourceTable table(dir / "t.shp", "");
    const std::vector<outputs::PointRow> rows = {{0, true, 0, 0, 1, 99}};
    const layer::LayerFormat& shp = *layer::FindLayerFormat("shp");
    const layer::LayerPlan sound = layer::PlanLayer(shp, table, rows);
    ASSERT_EQ(CheckPlan(shp, sound, table, rows), "");

    const struct {
        const char* name;
        int field;
        std::string fieldName;
        int width;
    } faults[] = {
        {"a name twice, in another case", 1, "name", 7},
        {"a dBase name past 10 bytes", 0, "東京の名前", 6},
        {"text cut to its field", 0, "NAME", 5},
        {"a real cut to its field", 1, "AREA", 6},
    };
    for (const auto& fault : faults) {
        layer::LayerPlan plan = sound;
        plan.fields[fault.field].name = fault.fieldName;
        plan.fields[fault.field].width = fault.width;
        EXPECT_NE(CheckPlan(shp, plan, table, rows), "") << fault.name;
    }
    layer::LayerPlan reserved = layer::PlanLayer(*layer::FindLayerFormat("gpkg"), table, rows);
    reserved.fields[0].name = "FID";
    EXPECT_NE(CheckPlan(*layer::FindLayerFormat("gpkg"), reserved, table, rows), "") << "GeoPackage's own column";
}

}  // namespace
}  // namespace kernmark::fuzz
