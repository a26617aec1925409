/*
 * Writes small tables into a scratch directory, opens them through SourceTable by the path of
 * t.shp, and compares the fields, the values or the LayerError that comes back. Field types are
 * also held against GDAL's reading of the same .dbf, so a change of typing on either side shows.
 * Error messages are compared whole, so rewording one in SourceTable means changing it here as
 * well.
 */
#include "SourceTable.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <filesystem>

#include "LayerError.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::layer {
namespace {

using testing::AttributeField;
using testing::ScratchDir;

// A field of each kind a .dbf holds, at the widths where GDAL's typing turns.
const std::vector<AttributeField> kFields = {
    {"NAME", 'C', 20},    {"N9", 'N', 9},   {"N10", 'N', 10}, {"N18", 'N', 18}, {"N19", 'N', 19},
    {"AREA", 'N', 12, 3}, {"F12", 'F', 12}, {"DAY", 'D', 8},  {"OK", 'L', 1},
};

// As GDAL types them, but for logical fields, which GDAL reads as text and
// the layer holds as booleans where the format has them.
TEST(SourceTable, FieldsAreTypedAsGdalTypesThem) {
    ScratchDir dir;
    testing::WriteAttributeTable(dir / "t", kFields, {});
    SourceTable table(dir / "t.shp", "");
    // In the order of kFields, our kind beside GDAL's type. N9 is the last width that fits
    // Integer, N10 to N18 are Integer64, and N19 is Real even without decimals; only the logical
    // field at the end differs between the two.
    const std::vector<std::pair<FieldKind, OGRFieldType>> kinds = {
        {FieldKind::Text, OFTString},         {FieldKind::Integer, OFTInteger}, {FieldKind::Integer64, OFTInteger64},
        {FieldKind::Integer64, OFTInteger64}, {FieldKind::Real, OFTReal},       {FieldKind::Real, OFTReal},
        {FieldKind::Integer64, OFTInteger64}, {FieldKind::Date, OFTDate},       {FieldKind::Boolean, OFTString},
    };
    // Stops the test here on a mismatch, since the loop below indexes both lists up to
    // kFields.size().
    ASSERT_EQ(table.fields().size(), kFields.size());

    GDALAllRegister();
    // A null-terminated list that lets no other driver take the .dbf, so the comparison is with
    // GDAL's shapefile reader.
    const char* const drivers[] = {"ESRI Shapefile", nullptr};
    GDALDatasetUniquePtr gdal(GDALDataset::Open((dir / "t.dbf").c_str(), GDAL_OF_VECTOR, drivers));
    ASSERT_TRUE(gdal);
    OGRFeatureDefn* definition = gdal->GetLayer(0)->GetLayerDefn();
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const SourceField& field = table.fields()[i];
        const OGRFieldDefn* theirs = definition->GetFieldDefn(static_cast<int>(i));
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.name, kFields[i].name);
        EXPECT_EQ(field.kind, kinds[i].first);
        EXPECT_EQ(theirs->GetType(), kinds[i].second);
        // SourceTable stores width 0 for dates and logical values, so their widths are not
        // compared with GDAL's.
        if (field.kind != FieldKind::Date && field.kind != FieldKind::Boolean) {
            EXPECT_EQ(field.width, theirs->GetWidth());
        }
        EXPECT_EQ(field.precision, theirs->GetPrecision());
    }
}

TEST(SourceTable, ValuesAndNulls) {
    ScratchDir dir;
    // The second row writes null as each type can: blanks, asterisks in a number, zeros in a date,
    // a question mark in a logical field. In the first, "+5" needs ParseInteger to drop the sign,
    // which std::from_chars does not accept.
    testing::WriteAttributeTable(dir / "t", kFields,
                                 {{"  駅 ", "-12", "1234567890", "+5", "1", "0.125", "2", "20240131", "T"},
                                  {"", "", "", "", "", "*****", "", "00000000", "?"}});
    SourceTable table(dir / "t.shp", "");
    ASSERT_EQ(table.recordCount(), 2);
    const std::vector<SourceValue> first = table.Record(0);
    EXPECT_EQ(first[0], SourceValue(std::string("駅")));  // dBase's padding is not part of the value
    EXPECT_EQ(first[1], SourceValue(std::int64_t{-12}));
    EXPECT_EQ(first[2], SourceValue(std::int64_t{1234567890}));
    EXPECT_EQ(first[3], SourceValue(std::int64_t{5}));
    // N19 is typed Real, so "1" must come back as a double; a variant holding the integer 1 would
    // not compare equal.
    EXPECT_EQ(first[4], SourceValue(1.0));
    EXPECT_EQ(first[5], SourceValue(0.125));
    EXPECT_EQ(first[6], SourceValue(std::int64_t{2}));
    EXPECT_EQ(first[7], SourceValue(Date{2024, 1, 31}));
    EXPECT_EQ(first[8], SourceValue(true));
    for (const SourceValue& value : table.Record(1))
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value)) << value.index();
}

// dBase's logical values, and its two ways of saying none.
TEST(SourceTable, LogicalValues) {
    ScratchDir dir;
    const std::vector<std::pair<std::string, SourceValue>> cases = {
        {"T", true},  {"t", true},  {"Y", true},  {"y", true},          {"F", false},
        {"f", false}, {"N", false}, {"n", false}, {"?", SourceValue()}, {" ", SourceValue()},
    };
    std::vector<testing::AttributeRecord> records;
    for (const auto& c : cases) records.push_back({c.first});
    testing::WriteAttributeTable(dir / "t", {{"OK", 'L', 1}}, records);
    SourceTable table(dir / "t.shp", "");
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(table.Record(static_cast<int>(i))[0], cases[i].second) << "'" << cases[i].first << "'";
}

// A table cut short is refused whole, before any record is read.
TEST(SourceTable, ATableCutShortIsAnError) {
    ScratchDir dir;
    testing::WriteAttributeTable(dir / "t", {{"NAME", 'C', 10}}, {{"a"}, {"b"}, {"c"}});
    const std::string whole = testing::ReadFile(dir / "t.dbf");
    // A record takes 11 bytes, the deletion flag and the 10 of NAME. Three of them and the end
    // mark make 34 after the header; cutting 12 leaves 22, which is 2 records where the header
    // still claims 3.
    testing::WriteFile(dir / "t.dbf", whole.substr(0, whole.size() - 12));  // the end mark and most of a record
    try {
        SourceTable table(dir / "t.shp", "");
        ADD_FAILURE() << "no error";
    } catch (const LayerError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "属性表 " + dir / "t.dbf" + " は途中で切れています (レコード 3 件のうち 2 件)");
    }
}

TEST(SourceTable, WithoutADbfThereAreNoFields) {
    ScratchDir dir;
    // Only the shape file is written, so SidecarFile finds no .dbf and the constructor returns
    // early, leaving the fields empty and the count at 0.
    testing::WriteShapeFile(dir / "t", SHPT_POLYGON, {});
    SourceTable table(dir / "t.shp", "");
    EXPECT_TRUE(table.fields().empty());
    EXPECT_EQ(table.recordCount(), 0);
}

TEST(SourceTable, WhatCannotBeReadIsAnErrorNamingShapeAndField) {
    ScratchDir dir;
    // Each value fails at one point: "1.5" stops integer parsing at the dot, "20241301" has month
    // 13, 0x93 cannot begin a UTF-8 character, and 0x81 is a CP932 lead byte left alone once the
    // padding is trimmed. LDID/19 is the 0x13 its message shows.
    const struct {
        AttributeField field;
        std::string value;
        std::string codePage;
        std::string message;  // LayerError's what(), or "" when the table cannot be opened
    } cases[] = {
        {{"N", 'N', 5}, "1.5", "", "図形 0 の属性「N」の値「1.5」は数値として読めません"},
        {{"N", 'N', 5}, "x", "", "図形 0 の属性「N」の値「x」は数値として読めません"},
        {{"R", 'N', 8, 2}, "1,5", "", "図形 0 の属性「R」の値「1,5」は数値として読めません"},
        {{"D", 'D', 8}, "20241301", "", "図形 0 の属性「D」の値「20241301」は日付として読めません"},
        {{"L", 'L', 1}, "x", "", "図形 0 の属性「L」の値「x」は論理値として読めません"},
        {{"S", 'C', 4},
         "\x93\x8c",
         "UTF-8",
         "図形 0 の属性「S」は UTF-8 の文字ではありません (UTF-8 は .cpg の指定です。--encoding で指定できます)"},
        {{"S", 'C', 4},
         "\x81\x20",
         "LDID/19",
         "図形 0 の属性「S」は CP932 の文字ではありません (CP932 はヘッダーのコードページのバイト 0x13 "
         "の指定です。--encoding で指定できます)"},
        {{"S", 'C', 4},
         "a",
         "NO-SUCH-ENCODING",
         "属性表の符号化方式「NO-SUCH-ENCODING」が分かりません (NO-SUCH-ENCODING は .cpg の指定です。--encoding "
         "で指定できます)"},
    };
    for (const auto& c : cases) {
        // The cases share one name, and a .cpg left by the UTF-8 case would be reported ahead of
        // the header byte that the LDID/19 case is about. Removing a file that does not exist is
        // no error.
        std::filesystem::remove(dir / "t.cpg");
        testing::WriteAttributeTable(dir / "t", {c.field}, {{c.value}}, c.codePage);
        try {
            SourceTable table(dir / "t.shp", "");
            // Inside the try with the constructor, because an unknown encoding already throws
            // there, while a bad value throws only when its record is read.
            table.Record(0);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const LayerError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace kernmark::layer
