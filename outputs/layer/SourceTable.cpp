#include "SourceTable.h"

#include <charconv>
#include <string_view>

#include "CodePage.h"
#include "LayerError.h"
#include "outputs/SidecarFile.h"

namespace kernmark::layer {

namespace {

void IgnoreLibraryMessage(const char*) {}

// GDAL's reading of a .dbf field: N and F hold integers while they have no
// decimals and fewer than 10 digits (19 for 64-bit ones), reals otherwise;
// D is a date; C, L and anything else are text.
FieldKind KindOf(char nativeType, int width, int decimals) {
    switch (nativeType) {
        case 'N':
        case 'F':
            if (decimals > 0 || width >= 19) return FieldKind::Real;
            return width < 10 ? FieldKind::Integer : FieldKind::Integer64;
        case 'D': return FieldKind::Date;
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

}  // namespace

SourceTable::SourceTable(const std::string& shapePath) {
    const std::string path = outputs::SidecarFile(shapePath, "dbf");
    if (path.empty()) return;
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = IgnoreLibraryMessage;  // the reason is given in our words below
    dbf_.reset(DBFOpenLL(path.c_str(), "rb", &hooks));
    if (!dbf_) throw LayerError("属性表 " + path + " を読み込めません");

    charset_ = CharsetOfCodePage(DBFGetCodePage(dbf_.get()));
    decoder_.emplace(charset_);
    if (!decoder_->usable()) throw LayerError("属性表の符号化方式「" + charset_ + "」が分かりません");

    recordCount_ = DBFGetRecordCount(dbf_.get());
    const int count = DBFGetFieldCount(dbf_.get());
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(dbf_.get(), i, name, &width, &decimals);
        const char nativeType = DBFGetNativeFieldType(dbf_.get(), i);
        const std::optional<std::string> decoded = decoder_->Decode(name);
        if (!decoded) throw LayerError("属性表のフィールド " + std::to_string(i + 1) + " の名前を文字として読めません");
        const FieldKind kind = KindOf(nativeType, width, decimals);
        fields_.push_back(
            {*decoded, kind, kind == FieldKind::Date ? 0 : width, kind == FieldKind::Real ? decimals : 0});
        nativeTypes_.push_back(nativeType);
    }
}

std::vector<SourceValue> SourceTable::Record(int record) {
    std::vector<SourceValue> values;
    values.reserve(fields_.size());
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) values.push_back(Value(record, i));
    return values;
}

SourceValue SourceTable::Value(int record, int field) {
    if (DBFIsAttributeNULL(dbf_.get(), record, field)) return {};
    const char* raw = DBFReadStringAttribute(dbf_.get(), record, field);
    if (!raw) throw LayerError("図形 " + std::to_string(record) + " の属性を読み込めません");
    const std::string_view text = raw;
    // Blank is dBase's null for every type; shapelib says so only for some.
    if (text.empty()) return {};
    const SourceField& f = fields_[field];
    const std::string where = "図形 " + std::to_string(record) + " の属性「" + f.name + "」";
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
        case FieldKind::Text: {
            std::optional<std::string> decoded = decoder_->Decode(text);
            if (decoded) return std::move(*decoded);
            const std::string encoding = charset_.empty() ? "UTF-8 でも CP932 でもありません"
                                                          : charset_ + " の文字ではありません";
            throw LayerError(where + "は " + encoding);
        }
    }
    // A number or date that does not read as one: the field's bytes, for the message.
    const std::optional<std::string> shown = decoder_->Decode(text);
    const std::string kind = f.kind == FieldKind::Date ? "日付" : "数値";
    throw LayerError(where + "の値「" + (shown ? *shown : "?") + "」は" + kind + "として読めません");
}

}  // namespace kernmark::layer
