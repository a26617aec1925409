/*
 * Checks LayerFieldNames under two sets of rules: reserved columns without a length limit, and a
 * ten-byte limit measured in CP932 by a real Recoder. Each case is a call of its own, so names
 * taken in one do not affect the next.
 */
#include "FieldNames.h"

#include <gtest/gtest.h>

#include "LayerError.h"
#include "Recoder.h"

namespace kernmark::layer {
namespace {

using Names = std::vector<std::string>;

TEST(FieldNames, CollisionsWithoutRegardToCaseGetASuffix) {
    // With maxBytes at 0 the encoder is never called, so a null one will do.
    const FieldNameRules geoPackage{{"fid", "geom"}, 0, nullptr, ""};
    const struct {
        Names wanted;
        Names names;
    } cases[] = {
        {{"name", "no", "iPart", "leng_a"}, {"name", "no", "iPart", "leng_a"}},
        // The source's NO keeps its name; ours moves.
        {{"NO", "no", "iPart", "leng_a"}, {"NO", "no_1", "iPart", "leng_a"}},
        {{"FID", "Geom", "no"}, {"FID_1", "Geom_1", "no"}},
        {{"no_1", "NO", "no"}, {"no_1", "NO", "no_2"}},
        {{"名前", "名前"}, {"名前", "名前_1"}},
        {{"", "a"}, {"_1", "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(LayerFieldNames(c.wanted, geoPackage), c.names) << c.wanted[0];
}

TEST(FieldNames, ShapefileNamesFitTenBytesOfCp932WithoutCuttingACharacter) {
    Recoder recoder("CP932", "UTF-8");
    // The lambda holds `recoder` by reference, so the recoder must outlive these rules.
    const FieldNameRules shapefile{{}, 10, [&](const std::string& text) { return recoder.Convert(text); }, "CP932"};
    const struct {
        Names wanted;
        Names names;
    } cases[] = {
        {{"市区町村名"}, {"市区町村名"}},    // 10 bytes in CP932 (15 in UTF-8)
        {{"市区町村名称"}, {"市区町村名"}},  // 12: cut after the fifth character
        {{"ｱ市区町村名"}, {"ｱ市区町村"}},    // 11: 名 would need bytes 10 and 11
        {{"市区町村名", "市区町村名"}, {"市区町村名", "市区町村_1"}},
        {{"ABCDEFGHIJ", "abcdefghij"}, {"ABCDEFGHIJ", "abcdefgh_1"}},
        {{"NO", "no"}, {"NO", "no_1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(LayerFieldNames(c.wanted, shapefile), c.names) << c.wanted[0];
    // CP932 has no é, and the name is short enough for the loop to reach it: such a character
    // throws instead of being dropped or replaced.
    EXPECT_THROW(LayerFieldNames({"café"}, shapefile), LayerError);
}

}  // namespace
}  // namespace kernmark::layer
