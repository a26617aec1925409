// kernmark-cli --place box --box-text: each row's box takes the shape of its
// text in the .dbf, read in the layer's encoding of the table.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <string>
#include <vector>

#include "LayerTestRuns.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::layer {
namespace {

using kernmark::testing::ReadFile;
using kernmark::testing::ScratchDir;
using testing::RunCli;

std::vector<std::vector<std::string>> Rows(const std::string& table) {
    std::vector<std::vector<std::string>> rows;
    std::size_t at = table.find("\r\n") + 2;
    while (at < table.size()) {
        const std::size_t end = table.find("\r\n", at);
        std::vector<std::string> row;
        std::size_t from = at;
        for (std::size_t comma; (comma = table.find(',', from)) < end; from = comma + 1)
            row.push_back(table.substr(from, comma - from));
        row.push_back(table.substr(from, end - from));
        rows.push_back(row);
        at = end + 2;
    }
    return rows;
}

// A square 100 wide for each text: the box of a text w em by h em fits
// 100 wide when w >= h, else 100 tall.
void WriteTexts(const std::string& base, const std::vector<std::string>& texts, const std::string& codePage,
                const std::vector<std::string>& stored) {
    std::vector<kernmark::testing::TestShape> shapes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double x = 200.0 * static_cast<double>(i);
        shapes.push_back({{{x, 0}, {x, 100}, {x + 100, 100}, {x + 100, 0}, {x, 0}}});
    }
    kernmark::testing::WriteShapeFile(base, SHPT_POLYGON, shapes);
    std::vector<kernmark::testing::AttributeRecord> records;
    for (const std::string& s : stored) records.push_back({s});
    kernmark::testing::WriteAttributeTable(base, {{"NAME", 'C', 40}}, records, codePage);
}

TEST(BoxText, EachRowsBoxHasTheShapeOfItsText) {
    ScratchDir dir;
    const std::vector<std::string> texts = {"丸の内一丁目", "1234-5", "第12号", "千代田区\n丸の内", "", "北海道"};
    WriteTexts(dir / "t", texts, "UTF-8", texts);
    // clang-format off
    const struct {
        bool vertical;
        // width over height of each row's box; 0 for none
        std::vector<double> aspects;
    } cases[] = {
        {false, {6, 3, 3, 2, 0, 3}},
        {true, {1.0 / 6, 1.0 / 3, 1.0 / 3, 2.0 / 4, 0, 1.0 / 3}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        std::vector<std::string> args = {"--place=box", "--box-text", "NAME", "--digits=6", dir / "t.shp"};
        if (c.vertical) args.insert(args.begin(), "--vertical");
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string table = ReadFile(dir / "t.csv");
        ASSERT_EQ(table.substr(0, table.find("\r\n")), "no,X,Y,iPart,leng_a,box_w,box_h");
        const auto rows = Rows(table);
        ASSERT_EQ(rows.size(), texts.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            ASSERT_EQ(rows[i].size(), 7u);
            if (c.aspects[i] == 0) {
                EXPECT_EQ(rows[i], (std::vector<std::string>{std::to_string(i), "", "", "1", "", "", ""}));
                continue;
            }
            const double w = std::stod(rows[i][5]);
            const double h = std::stod(rows[i][6]);
            EXPECT_NEAR(w / h, c.aspects[i], 1e-3 * c.aspects[i]);
            EXPECT_NEAR(std::max(w, h), 100, 100.0 / 1024);
        }
        EXPECT_NE(r.err.find("図形 4"), std::string::npos) << "the row without text has the notice: " << r.err;
    }
}

TEST(BoxText, TheTextIsReadInTheTablesEncoding) {
    // Shift_JIS, as most Japanese .dbf files are: the same boxes as UTF-8.
    ScratchDir dir;
    const std::string sjis = "\x8A\xDB\x82\xCC\x93\xE0";  // 丸の内
    WriteTexts(dir / "t", {"丸の内"}, "CP932", {sjis});
    const auto r = RunCli({"--place=box", "--box-text=NAME", "--digits=6", dir / "t.shp"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto rows = Rows(ReadFile(dir / "t.csv"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(std::stod(rows[0][5]) / std::stod(rows[0][6]), 3, 3e-3);
}

TEST(BoxText, AFieldThatIsNotThereLeavesNoTable) {
    ScratchDir dir;
    WriteTexts(dir / "t", {"a"}, "UTF-8", {"a"});
    const auto r = RunCli({"--place=box", "--box-text=CODE", dir / "t.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--box-text の列を読めません: 属性表に列「CODE」がありません"), std::string::npos) << r.err;
    EXPECT_FALSE(kernmark::testing::FileExists(dir / "t.csv"));

    kernmark::testing::WriteShapeFile(dir / "bare", SHPT_POLYGON, {{{{0, 0}, {0, 1}, {1, 1}, {0, 0}}}});
    const auto bare = RunCli({"--place=box", "--box-text=NAME", dir / "bare.shp"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.err.find("属性表 (.dbf) がありません"), std::string::npos) << bare.err;
}

TEST(BoxText, TheLayerCarriesEachRowsBoxAndARowWithoutOneHasNone) {
    ScratchDir dir;
    WriteTexts(dir / "t", {"丸の内一丁目", ""}, "UTF-8", {"丸の内一丁目", ""});
    const auto r = RunCli({"--place=box", "--box-text=NAME", "--layer=gpkg", dir / "t.shp"});
    EXPECT_EQ(r.status, 0) << r.err;
    const GDALDatasetUniquePtr dataset = testing::OpenLayer(dir / "t_points.gpkg");
    ASSERT_TRUE(dataset);
    OGRLayer& layer = *dataset->GetLayer(0);
    const int w = layer.GetLayerDefn()->GetFieldIndex("box_w");
    const int h = layer.GetLayerDefn()->GetFieldIndex("box_h");
    ASSERT_GE(w, 0);
    ASSERT_GE(h, 0);
    const auto features = testing::Features(layer);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_NEAR(features[0]->GetFieldAsDouble(w), 100, 100.0 / 1024);
    EXPECT_NEAR(features[0]->GetFieldAsDouble(h), 100.0 / 6, 100.0 / 6 / 1024);
    EXPECT_TRUE(features[1]->IsFieldNull(w));
    EXPECT_TRUE(features[1]->IsFieldNull(h));
}

}  // namespace
}  // namespace kernmark::layer
