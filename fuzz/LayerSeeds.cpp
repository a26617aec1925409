/*
 * Builds the named starting inputs for fuzzing the layer's attribute reading. Real .dbf bytes are
 * made by writing a table to a scratch folder and reading it back, then put into a LayerInput with
 * an optional .cpg, .prj and encoding option, and at the end encoded into the byte form the fuzz
 * target decodes. The inputs cover ways an encoding can be given or judged, awkward numbers and
 * field types, and shape counts that differ from the record count.
 */
#include "LayerSeeds.h"

#include "LayerInput.h"
#include "outputs/layer/EncodingFixtures.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::fuzz {

namespace {

using layer::testing::Encoded;
using layer::testing::GermanEuroNames;
using layer::testing::GreekNames;
using layer::testing::JapaneseNames;
using layer::testing::KoreanNames;
using layer::testing::PolishCzechNames;
using layer::testing::RussianNames;
using layer::testing::SimplifiedChineseNames;
using layer::testing::TraditionalChineseNames;
using layer::testing::TurkishNames;
using layer::testing::WesternNames;
using testing::AttributeField;
using testing::AttributeRecord;

const char* const kGeographicPrj =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
    R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";

// The bytes of a .dbf our writer makes; "LDID/n" as `codePage` sets the
// header byte (any other code page goes to the .cpg, which is the seed's).
std::string Table(const std::vector<AttributeField>& fields, const std::vector<AttributeRecord>& records,
                  const std::string& codePage = "") {
    // Each table gets its own folder, removed on return. The file's bytes are already in the
    // returned string by then.
    testing::ScratchDir dir;
    testing::WriteAttributeTable(dir / "t", fields, records, codePage.rfind("LDID/", 0) == 0 ? codePage : "");
    return testing::ReadFile(dir / "t.dbf");
}

std::vector<AttributeRecord> OneEach(const std::vector<std::string>& values) {
    std::vector<AttributeRecord> records;
    for (const std::string& value : values) records.push_back({value});
    return records;
}

// Sets as many shapes as there are names, so each record has its shape and none lies past the
// table's end.
LayerInput Names(const std::vector<std::string>& bytes, const std::string& codePage = "") {
    LayerInput input;
    input.dbf = Table({{"NAME", 'C', 40}}, OneEach(bytes), codePage);
    input.shapes = static_cast<int>(bytes.size());
    return input;
}

}  // namespace

std::vector<Seed> MakeLayerSeeds() {
    const std::vector<std::string> sjis = Encoded(JapaneseNames(), "CP932");
    const std::vector<std::string> western = Encoded(WesternNames(), "CP1252");
    std::vector<std::pair<std::string, LayerInput>> inputs;
    inputs.emplace_back("cp932", Names(sjis));
    inputs.emplace_back("cp932-ansi-byte", Names(sjis, "LDID/87"));
    inputs.emplace_back("cp932-cpg", Names(sjis));
    // Changes the input just appended, so it has to follow its emplace_back directly. The same
    // holds for the other uses of back().
    inputs.back().second.cpg = "932";
    inputs.emplace_back("euc-jp", Names(Encoded(JapaneseNames(), "EUC-JP")));
    // Has the same header byte, 87, as the CP932 table above but Western text, so that byte alone
    // cannot tell the two apart.
    inputs.emplace_back("cp1252-ansi-byte", Names(western, "LDID/87"));
    inputs.emplace_back("cp1252-byte-3", Names(western, "LDID/3"));
    inputs.emplace_back("utf8-cpg", Names(JapaneseNames()));
    inputs.back().second.cpg = "UTF-8";
    inputs.emplace_back("utf8-option", Names(WesternNames()));
    inputs.back().second.encoding = "UTF-8";
    // The option names the encoding the bytes are really in, while the .cpg contradicts it.
    inputs.emplace_back("cp932-option-wrong-cpg", Names(sjis));
    inputs.back().second.encoding = "CP932";
    inputs.back().second.cpg = "1252";
    // Every encoding the detector weighs, each a seed of its own.
    const struct {
        const char* seed;
        std::vector<std::string> names;
        const char* charset;
    } others[] = {
        {"cp1250", PolishCzechNames(), "CP1250"},
        {"iso-8859-2", PolishCzechNames(), "ISO-8859-2"},
        {"cp1251", RussianNames(), "CP1251"},
        {"koi8-r", RussianNames(), "KOI8-R"},
        {"iso-8859-5", RussianNames(), "ISO-8859-5"},
        {"cp1253", GreekNames(), "CP1253"},
        {"iso-8859-7", GreekNames(), "ISO-8859-7"},
        {"cp1254", TurkishNames(), "CP1254"},
        {"iso-8859-15", GermanEuroNames(), "ISO-8859-15"},
        {"euc-kr", KoreanNames(), "EUC-KR"},
        {"gbk", SimplifiedChineseNames(), "GBK"},
        {"big5", TraditionalChineseNames(), "BIG5"},
    };
    for (const auto& other : others) inputs.emplace_back(other.seed, Names(Encoded(other.names, other.charset)));
    // Too few names to judge by: refused, EUC-JP against GB18030, CP949 and Big5.
    inputs.emplace_back("refused", Names(Encoded({"東京都", "千代田区", "新宿区"}, "EUC-JP")));
    // A few kanji names: CP932, since GB18030 reads them beyond GB 2312.
    inputs.emplace_back("few-kanji", Names(Encoded({"東京都", "千代田区", "中央区", "港区", "新宿区"}, "CP932")));
    // A real with more decimals than declared, and an integer beyond 2^53.
    LayerInput numbers;
    // The 20 digits of BIG exceed even a signed 64-bit integer, whose largest value is
    // 9223372036854775807. -2.5E-07 vanishes at the 5 decimals declared, and TINY's 22 characters
    // just about fill its 24.
    numbers.dbf = Table(
        {{"LENGTH", 'N', 19, 5}, {"BIG", 'N', 20}, {"TINY", 'N', 24, 3}},
        {{"1429.48681360561", "12345678901234567890", "1.2345678901234567e-10"}, {"-2.5E-07", "42", "7"}});
    numbers.shapes = 2;
    inputs.emplace_back("numbers", numbers);
    // Puts one UTF-8 name after the CP932 ones, so that a single column holds two encodings.
    std::vector<std::string> mixed = sjis;
    mixed.push_back("東京都");
    inputs.emplace_back("mixed", Names(mixed));

    LayerInput types;
    // The whole-number widths lie around the integer limits: 9 digits fit 32 bits, 10 may not, and
    // 19 may pass 64 bits. "fid" and "FID" differ in case alone. The second record holds blanks,
    // asterisks and a zero date; the third holds values unfit for their fields, such as 1.5
    // without declared decimals and a date in month 13.
    types.dbf = Table({{"名前", 'C', 20},
                       {"N9", 'N', 9},
                       {"N10", 'N', 10},
                       {"N19", 'N', 19},
                       {"AREA", 'N', 6, 2},
                       {"F12", 'F', 12},
                       {"DAY", 'D', 8},
                       {"OK", 'L', 1},
                       {"fid", 'N', 4},
                       {"FID", 'N', 4}},
                      {{"駅", "-12", "1234567890", "1", "1234.5", "2", "20240131", "T", "1", "2"},
                       {"", "", "", "", "*****", "", "00000000", "?", "", ""},
                       {"x", "1.5", "x", "1e300", "123.45", "x", "20241301", "x", "x", "x"}});
    // The list takes a copy at each emplace_back, so `types` can be changed and added again
    // without touching the earlier seeds. Three shapes match the three records.
    types.shapes = 3;
    inputs.emplace_back("types", types);
    types.shapes = 2;
    inputs.emplace_back("more-records-than-shapes", types);
    // Shapes 3 and 4 have no record, which exercises the rule that such shapes carry no
    // attributes.
    types.shapes = 5;
    inputs.emplace_back("fewer-records-than-shapes", types);
    types.prj = kGeographicPrj;
    inputs.emplace_back("prj", types);
    // Ends inside the definition, the counterpart to the complete one before it. The five shapes
    // set above still apply.
    types.prj = "PROJCS[\"cut off\",";
    inputs.emplace_back("prj-cut-off", types);
    // Leaves the .dbf bytes empty, which ReadLayerFiles turns into no .dbf file at all.
    LayerInput none;
    none.shapes = 1;
    inputs.emplace_back("no-table", none);

    std::vector<Seed> seeds;
    for (const auto& [name, input] : inputs) seeds.push_back({"layer-" + name, EncodeLayerInput(input)});
    return seeds;
}

}  // namespace kernmark::fuzz
