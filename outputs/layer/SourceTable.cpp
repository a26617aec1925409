#include "SourceTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_set>

#include "LayerError.h"
#include "conversion/ShapeFileReader.h"
#include "outputs/SidecarFile.h"

namespace kernmark::layer {

namespace {

// GDAL's reading of a .dbf field: N and F hold integers while they have no
// decimals and fewer than 10 digits (19 for 64-bit ones), reals otherwise;
// D is a date; L is logical, which GDAL reads as text but GeoPackage and
// GeoJSON hold as booleans; C and anything else are text.
FieldKind KindOf(char nativeType, int width, int decimals) {
    switch (nativeType) {
        case 'N':
        case 'F':
            if (decimals > 0 || width >= 19) return FieldKind::Real;
            return width < 10 ? FieldKind::Integer : FieldKind::Integer64;
        case 'D': return FieldKind::Date;
        case 'L': return FieldKind::Boolean;
        default: return FieldKind::Text;
    }
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// YYYYMMDD, as dBase stores a date.
std::optional<Date> ParseDate(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    const auto year = ParseInteger(text.substr(0, 4));
    const auto month = ParseInteger(text.substr(4, 2));
    const auto day = ParseInteger(text.substr(6, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    return Date{static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
}

// dBase's logical values: T, Y true and F, N false, in either case. "?",
// its null, shapelib reports as null before this is asked.
std::optional<bool> ParseLogical(std::string_view text) {
    if (text.size() != 1) return std::nullopt;
    switch (text[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y': return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n': return false;
        default: return std::nullopt;
    }
}

}  // namespace

std::string AttributePlace(int shape, const std::string& field) {
    return "図形 " + std::to_string(shape) + " の属性「" + field + "」";
}

SourceTable::SourceTable(const std::string& shapePath, const std::string& encodingOption) {
    const std::string path = outputs::SidecarFile(shapePath, "dbf");
    if (path.empty()) return;
    // Read three times (to judge the encoding, to measure the fields, to
    // write): through the buffered layer shapelib seeks in freely, where
    // through stdio each record costs system calls. shapelib's messages
    // are dropped; the reason is given in our words below.
    SAHooks hooks = BufferedReadHooks();
    dbf_.reset(DBFOpenLL(path.c_str(), "rb", &hooks));
    if (!dbf_) throw LayerError("属性表 " + path + " を読み込めません");

    recordCount_ = DBFGetRecordCount(dbf_.get());
    // A header that claims more records than the file holds: reading past
    // the end would give nothing but errors, a record at a time, and a
    // damaged header can claim two thousand million.
    struct stat st;
    const auto held = ::stat(path.c_str(), &st) == 0 && dbf_->nRecordLength > 0
                          ? (st.st_size - std::min<off_t>(st.st_size, dbf_->nHeaderLength)) / dbf_->nRecordLength
                          : off_t{0};
    if (held < recordCount_)
        throw LayerError("属性表 " + path + " は途中で切れています (レコード " + std::to_string(recordCount_) +
                         " 件のうち " + std::to_string(held) + " 件)");
    // The fields, named once the encoding is known.
    const int count = DBFGetFieldCount(dbf_.get());
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int places = 0;
        DBFGetFieldInfo(dbf_.get(), i, name, &width, &places);
        rawNames_.push_back(name);
        const FieldKind kind = KindOf(DBFGetNativeFieldType(dbf_.get(), i), width, places);
        const bool widthless = kind == FieldKind::Date || kind == FieldKind::Boolean;
        fields_.push_back({"", kind, widthless ? 0 : width, kind == FieldKind::Real ? places : 0});
    }

    // shapelib reports the .cpg's first line, or "LDID/n" without a .cpg.
    const char* codePage = DBFGetCodePage(dbf_.get());
    DeclaredEncoding declared{encodingOption, std::nullopt, dbf_->iLanguageDriver};
    if (codePage && std::string_view(codePage).rfind("LDID/", 0) != 0) declared.cpg = codePage;
    encoding_ = DecideTableEncoding(declared, [this] { return NonAsciiTexts(); });
    decoder_.emplace(encoding_.charset);

    for (int i = 0; i < count; ++i) {
        const std::optional<std::string> decoded = decoder_->Decode(rawNames_[i]);
        if (!decoded) throw LayerError(NotInEncoding(PlaceOfField(i) + " の名前"));
        fields_[i].name = *decoded;
    }
}

std::string SourceTable::NotInEncoding(const std::string& place) const {
    return place + "は " + encoding_.charset + " の文字ではありません " + EncodingOrigin(encoding_);
}

std::string SourceTable::PlaceOfField(int field) const {
    const std::string& name = rawNames_[field];
    if (IsAscii(name) && !name.empty()) return "フィールド「" + name + "」";
    return "フィールド " + std::to_string(field + 1);
}

std::vector<TableText> SourceTable::NonAsciiTexts() const {
    std::vector<TableText> texts;
    std::unordered_set<std::string> seen;
    // The place is put in words only for a text met the first time.
    auto add = [&](const char* bytes, int record, int field) {
        if (!bytes || IsAscii(bytes) || !seen.insert(bytes).second) return;
        const std::string place = record < 0 ? PlaceOfField(field) + " の名前"
                                             : "図形 " + std::to_string(record) + " の" + PlaceOfField(field);
        texts.push_back({bytes, place});
    };
    for (int i = 0; i < static_cast<int>(rawNames_.size()); ++i) add(rawNames_[i].c_str(), -1, i);
    for (int record = 0; record < recordCount_; ++record)
        for (int i = 0; i < static_cast<int>(rawNames_.size()); ++i)
            if (fields_[i].kind == FieldKind::Text) add(DBFReadStringAttribute(dbf_.get(), record, i), record, i);
    return texts;
}

std::vector<SourceValue> SourceTable::Record(int record) {
    std::vector<SourceValue> values;
    values.reserve(fields_.size());
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) values.push_back(Value(record, i));
    return values;
}

std::string SourceTable::NumberText(int record, int field) {
    const char* raw = DBFReadStringAttribute(dbf_.get(), record, field);
    std::string_view text = raw ? raw : "";
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

SourceValue SourceTable::Value(int record, int field) {
    if (DBFIsAttributeNULL(dbf_.get(), record, field)) return {};
    const char* raw = DBFReadStringAttribute(dbf_.get(), record, field);
    if (!raw) throw LayerError("図形 " + std::to_string(record) + " の属性を読み込めません");
    const std::string_view text = raw;
    // Blank is dBase's null for every type; shapelib says so only for some.
    if (text.empty()) return {};
    const SourceField& f = fields_[field];
    switch (f.kind) {
        case FieldKind::Integer:
        case FieldKind::Integer64:
            if (const auto value = ParseInteger(text)) return *value;
            break;
        case FieldKind::Real:
            if (const auto value = ParseReal(text)) return *value;
            break;
        case FieldKind::Date:
            if (const auto value = ParseDate(text)) return *value;
            break;
        case FieldKind::Boolean:
            if (const auto value = ParseLogical(text)) return *value;
            break;
        case FieldKind::DateTime: break;  // never a .dbf's
        case FieldKind::Text: {
            std::optional<std::string> decoded = decoder_->Decode(text);
            if (decoded) return std::move(*decoded);
            throw LayerError(NotInEncoding(AttributePlace(record, f.name)));
        }
    }
    // A value that does not read as its field's type: the field's bytes, for the message.
    const std::optional<std::string> shown = decoder_->Decode(text);
    const char* kind = f.kind == FieldKind::Date ? "日付" : f.kind == FieldKind::Boolean ? "論理値" : "数値";
    throw LayerError(AttributePlace(record, f.name) + "の値「" + (shown ? *shown : "?") + "」は" + kind +
                     "として読めません");
}

}  // namespace kernmark::layer
