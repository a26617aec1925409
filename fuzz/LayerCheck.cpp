/*
 * Turns fuzz bytes into a .dbf, .cpg and .prj, reads them through the layer code and writes what
 * was read into a text transcript. CheckLayerInput drives it: ReadLayerFiles makes the transcript
 * and applies the rules on names, values and plans, CheckDecision reads again with the encoding
 * named, and a last reading must give the same transcript. Comparing readings is therefore
 * comparing strings, and the helpers that parse a transcript depend on its exact wording and line
 * order. All readings use the same file names in the folder, so two checks must not share a folder
 * at the same time.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "OpenDescriptors.h"
#include "outputs/layer/GdalMessages.h"
#include "outputs/layer/LayerError.h"
#include "outputs/layer/Recoder.h"
#include "outputs/layer/SourceProjection.h"
#include "outputs/layer/TextDecoder.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::fuzz {

namespace {

using layer::FieldKind;
using layer::SourceValue;

// The folder is used for one input after another, so a file this input lacks has to be removed or
// the reading would pick up the previous input's. Removing a file that does not exist is no error.
void WriteOrRemove(const std::string& path, const std::optional<std::string>& bytes) {
    if (bytes)
        testing::WriteFile(path, *bytes);
    else
        std::filesystem::remove(path);
}

// Lowers ASCII letters alone, so "FID" and "fid" become equal while the bytes of a multi-byte
// UTF-8 character stay as they are. The parameter is unsigned because tolower is undefined for
// negative values other than EOF.
std::string Folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return name;
}

// A value as dBase would need room for it, for the width checks.
std::size_t DbaseWidth(const SourceValue& value, int precision, layer::Recoder* toStored) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        // Without a recoder the text is stored as UTF-8 and its bytes count as they are. The
        // recoder matters: "東京の名前" takes 15 bytes in UTF-8 but 10 in CP932.
        if (!toStored) return text->size();
        const std::optional<std::string> stored = toStored->Convert(*text);
        return stored ? stored->size() : 1000;  // beyond any field
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer).size();
    // With no buffer and size 0, snprintf writes nothing and returns the length it would need:
    // 1234.5 at precision 2 is "1234.50", 7 characters. A minus sign counts as well.
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", precision, *real));
    return 0;
}

// The quotes keep the text '42' apart from the integer 42 in the transcript, so a value that
// changes its type between readings shows up as a difference.
std::string Describe(const SourceValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return "'" + *text + "'";
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) {
        char buffer[64];
        // Seventeen significant digits tell any two different doubles apart, so a change in the
        // last bit is seen. The longest such text, with sign, point and exponent, is far below 64
        // characters.
        std::snprintf(buffer, sizeof buffer, "%.17g", *real);
        return buffer;
    }
    if (const auto* date = std::get_if<layer::Date>(&value))
        return std::to_string(date->year) + "-" + std::to_string(date->month) + "-" + std::to_string(date->day);
    if (const auto* logical = std::get_if<bool>(&value)) return *logical ? "true" : "false";
    return "null";
}

}  // namespace

std::string CheckPlan(const layer::LayerFormat& format, const layer::LayerPlan& plan, layer::SourceTable& table,
                      const std::vector<outputs::PointRow>& rows) {
    std::set<std::string> taken;
    // The format's own columns go in first, so a field that clashes with one fails the same insert
    // as a field that repeats an earlier name.
    for (const std::string& reserved : format.reservedNames) taken.insert(Folded(reserved));
    std::optional<layer::Recoder> toStored;
    // Stays empty when the layer stores UTF-8, and DbaseWidth is then given a null pointer and
    // counts the bytes directly.
    if (format.dBase && !layer::NamesUtf8(plan.textEncoding)) toStored.emplace(plan.textEncoding, "UTF-8");
    for (const layer::LayerField& field : plan.fields) {
        if (field.name.empty() || !layer::IsUtf8(field.name)) return format.name + ": a field name is not UTF-8";
        if (!taken.insert(Folded(field.name)).second) return format.name + ": field name twice: " + field.name;
        if (format.dBase && DbaseWidth(field.name, 0, toStored ? &*toStored : nullptr) >
                                static_cast<std::size_t>(layer::kMostNameBytes))
            return format.name + ": field name longer than dBase's: " + field.name;
    }
    if (!format.dBase) return "";
    for (const outputs::PointRow& row : rows) {
        // The values come in the order of plan.fields, and the loop pairs them by index, so there
        // may not be more values than fields.
        const std::vector<SourceValue> values = layer::PlannedValues(table, plan, row);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const layer::LayerField& field = plan.fields[i];
            // DbaseWidth returns 0 for dates and logical values, so measuring them would show
            // nothing.
            if (field.kind == FieldKind::Date || field.kind == FieldKind::Boolean) continue;
            // Width 0 is GDAL's default, which the plan keeps where it fits.
            const int width = field.width > 0 ? field.width : layer::DefaultDbaseWidth(field.kind);
            if (DbaseWidth(values[i], field.precision, toStored ? &*toStored : nullptr) >
                static_cast<std::size_t>(width))
                return format.name + ": shape " + std::to_string(row.number) + " does not fit field " + field.name;
        }
    }
    return "";
}

// `problem` is not cleared here, so a caller can carry it through several readings. The transcript
// is returned after an error too, with the lines said before it.
std::string ReadLayerFiles(const std::string& folder, const LayerInput& input, std::string& problem) {
    WriteOrRemove(folder + "/t.dbf", input.dbf.empty() ? std::nullopt : std::optional(input.dbf));
    WriteOrRemove(folder + "/t.cpg", input.cpg);
    WriteOrRemove(folder + "/t.prj", input.prj);
    const std::string shapePath = folder + "/t.shp";
    std::vector<outputs::PointRow> rows;
    // Varies the rows by number: shape 0 ends in 1, -1, shape 1 in 2, 999 and shape 2 in 1, 1999,
    // and every third shape has false as its second member.
    for (int i = 0; i < input.shapes; ++i) rows.push_back({i, i % 3 != 2, 0, 0, 1 + i % 2, 1000 * i - 1});

    std::ostringstream said;
    try {
        layer::SourceTable table(shapePath, input.encoding);
        // Has to stay the first line and keep its three words, since CheckDecision parses them and
        // AfterEncoding cuts the line off.
        said << "encoding " << table.encoding().charset << " " << static_cast<int>(table.encoding().basis) << "\n";
        for (const layer::SourceField& field : table.fields()) {
            said << "field " << field.name << " " << static_cast<int>(field.kind) << " " << field.width << "\n";
            if (!layer::IsUtf8(field.name)) problem = "a source field name is not UTF-8";
        }
        for (const outputs::PointRow& row : rows) {
            const std::vector<SourceValue> values = layer::FeatureValues(table, row);
            // A feature carries the source's fields first and then three more values. The loop
            // below tests both sizes, so a wrong count is reported without reading past the end.
            if (values.size() != table.fields().size() + 3) problem = "a feature has not one value per field";
            for (std::size_t i = 0; i < table.fields().size() && i < values.size(); ++i) {
                const auto* text = std::get_if<std::string>(&values[i]);
                if (text && !layer::IsUtf8(*text)) problem = "a text is not UTF-8";
                // Index 0 is the variant's empty alternative. With two records, shape 2 is the
                // first that must have no attributes.
                if (row.number >= table.recordCount() && values[i].index() != 0)
                    problem = "shape " + std::to_string(row.number) + " past the table's end has attributes";
                said << Describe(values[i]) << ",";
            }
            said << "\n";
        }
        for (const char* name : {"gpkg", "geojson", "shp"}) {
            const layer::LayerFormat& format = *layer::FindLayerFormat(name);
            const layer::LayerPlan plan = layer::PlanLayer(format, table, rows);
            said << name << " " << plan.textEncoding;
            for (const layer::LayerField& field : plan.fields) said << " " << field.name << ":" << field.width;
            said << "\n";
            if (problem.empty()) problem = CheckPlan(format, plan, table, rows);
        }
        const layer::GdalMessages messages;
        const layer::SpatialReference srs = layer::ReadProjection(shapePath, messages);
        said << "projection " << (srs ? "read" : "none") << "\n";
    } catch (const layer::LayerError& e) {
        // LayerError is an ordinary outcome and becomes the transcript's last line. An exception
        // of another type is not caught and leaves the function.
        said << "error " << e.what() << "\n";
    }
    return said.str();
}

// The lines after the first (the encoding and how it was decided), and of
// an error the words before where the encoding came from, which differ.
std::string AfterEncoding(const std::string& said) {
    const std::size_t end = said.find('\n');
    // The text kept starts with the line break itself, so "\nerror " is found even when the error
    // directly follows the encoding line.
    std::string after = end == std::string::npos ? "" : said.substr(end);  // from its line's end
    // The error is the last line; a value may hold the word too.
    const std::size_t error = after.rfind("\nerror ");
    const std::size_t line = error == std::string::npos ? error : after.find('\n', error + 1);
    const std::size_t origin = line == std::string::npos ? line : after.rfind(" (", line);
    // Cuts from the last " (" to the end of the error line, so "error X (Y)" becomes "error X".
    // The test against `error` keeps a bracket in an earlier line from being taken.
    if (origin != std::string::npos && origin > error) after.erase(origin, line - origin);
    return after;
}

// The encodings a refusal names: each " NAME なら「".
std::vector<std::string> ContendersOf(const std::string& said) {
    const std::string refusal = "error 属性表の符号化方式を文字から一つに決められません:";
    std::vector<std::string> names;
    if (said.rfind(refusal, 0) != 0) return names;
    const std::string marker = " なら「";
    for (std::size_t at = said.find(marker); at != std::string::npos; at = said.find(marker, at + 1)) {
        // Goes back from the marker to the separator before the name. In "、GBK なら「" the name lies
        // between the last byte of "、" and the space at `at`, which gives "GBK".
        const std::size_t start = said.find_last_of(" 、", at - 1);
        // "、" is three bytes, of which find_last_of finds the last.
        names.push_back(said.substr(start + 1, at - start - 1));
    }
    return names;
}

// A guess stands for what it chose: told that encoding, the reading is the
// same. A refusal names only encodings that read the whole table: told
// each, no text fails to decode.
std::string CheckDecision(const std::string& folder, const LayerInput& input, const std::string& said) {
    std::string problem;
    // The first line: "encoding NAME BASIS".
    std::istringstream first(said.substr(0, said.find('\n')));
    std::string word, charset;
    int basis = -1;
    first >> word >> charset >> basis;
    // These two bases mean that the encoding was judged from the text. With another basis there is
    // no guess to confirm, and an error line fails the test on the first word.
    if (word == "encoding" && (basis == static_cast<int>(layer::EncodingBasis::Detector) ||
                               basis == static_cast<int>(layer::EncodingBasis::Utf8Text))) {
        LayerInput told = input;
        told.encoding = charset;
        const std::string again = ReadLayerFiles(folder, told, problem);
        if (AfterEncoding(again) != AfterEncoding(said))
            return "told the guessed " + charset + ", the table reads otherwise:\n" + said + "\n" + again;
    }
    const std::vector<std::string> contenders = ContendersOf(said);
    // No contenders means that the reading was not a refusal. A single one would have been no
    // reason to refuse.
    if (!contenders.empty() && contenders.size() < 2) return "a refusal names one encoding:\n" + said;
    for (const std::string& contender : contenders) {
        LayerInput told = input;
        told.encoding = contender;
        const std::string again = ReadLayerFiles(folder, told, problem);
        if (again.find("の文字ではありません") != std::string::npos)
            return "a refusal names " + contender + ", which does not read the table:\n" + said + "\n" + again;
    }
    return problem;
}

std::string CheckLayerInput(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const LayerInput input = DecodeLayerInput(data, size);
    std::string problem;
    const std::string first = ReadLayerFiles(folder, input, problem);
    if (!problem.empty()) return problem + "\n" + first;
    // With an encoding given or a .cpg present there is nothing to judge. The .dbf header may
    // still settle the encoding, which CheckDecision sees from the basis.
    if (input.encoding.empty() && !input.cpg) {
        const std::string decision = CheckDecision(folder, input, first);
        if (!decision.empty()) return decision;
    }
    // Counted around the second reading: on its first use PROJ opens its
    // database and keeps it open for the process.
    const int descriptors = OpenDescriptors();
    const std::string second = ReadLayerFiles(folder, input, problem);
    if (OpenDescriptors() != descriptors) return "the reading left a descriptor open\n" + first;
    // Compares the whole transcript, encoding line included, because the input is the same both
    // times.
    if (second != first) return "a second reading differs:\n" + first + "\n" + second;
    return problem;
}

}  // namespace kernmark::fuzz
