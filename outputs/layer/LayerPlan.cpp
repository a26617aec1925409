#include "LayerPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "FieldNames.h"
#include "LayerError.h"
#include "Recoder.h"
#include "TextDecoder.h"
#include "conversion/TableColumns.h"

namespace kernmark::layer {

namespace {

// A column of the table as a field of the layer, after the source's; none
// for X and Y, which are the geometry.
std::optional<SourceField> OwnField(Column column) {
    switch (column) {
        case Column::No:
        case Column::IPart: return SourceField{ColumnName(column), FieldKind::Integer, 0, 0};
        case Column::LengA: return SourceField{ColumnName(column), FieldKind::Integer64, 0, 0};
        // The decimals are a dBase real's default.
        case Column::Clearance:
        case Column::BoxW:
        case Column::BoxH: return SourceField{ColumnName(column), FieldKind::Real, 0, 15};
        case Column::X:
        case Column::Y: break;
    }
    return std::nullopt;
}

std::size_t Utf8Characters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The characters a number takes as dBase stores it: an integer in full, a
// real with the field's decimals (the writer's "%W.Pf", padded to W).
std::size_t NumberWidth(const SourceValue& value, int precision) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer).size();
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", precision, *real));
    return 0;
}

// The most any value of one field needs, and the first shape that needs it.
struct Need {
    std::size_t size = 0;
    int shape = -1;
    void Take(std::size_t candidate, int atShape) {
        if (candidate > size) {
            size = candidate;
            shape = atShape;
        }
    }
};

// The fewest decimals, at least `precision`, that write `value` so that
// it reads back as the same double; -1 when none up to `most` does.
int RoundTripDecimals(double value, int precision, int most) {
    char text[400];
    for (int decimals = precision; decimals <= most; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::strtod(text, nullptr) == value) return decimals;
    }
    return -1;
}

// GDAL's text of a date with a time, "2024/01/02 10:20:30.125+0945", with
// room for a year beyond four digits.
constexpr int kDateTimeTextBytes = 32;

// The most decimals tried beyond the declared ones: past them a value
// needs more characters than any number field is widened to.
constexpr int kMostDecimals = 40;

// 2^53: beyond it a double no longer holds every integer.
constexpr double kExactIntegers = 9007199254740992.0;

struct FieldNeeds {
    Need characters;   // text, in UTF-8 characters
    Need utf8Bytes;    // text, in bytes of UTF-8
    Need sourceBytes;  // text, in bytes of the source's encoding
    Need digits;       // a number, as dBase stores it
    // A real of a dBase layer: the decimals every value needs, the most
    // characters before the point (the sign included), and the first
    // value that no number field holds whole.
    int decimals = 0;
    Need integerPart;
    int unheld = -1;
    bool beyondExactIntegers = false;
};

// The record whose attributes the row takes.
int RecordOf(const outputs::PointRow& row) { return row.record >= 0 ? row.record : row.number; }

}  // namespace

int DefaultDbaseWidth(FieldKind kind) {
    switch (kind) {
        case FieldKind::Integer: return 9;
        case FieldKind::Integer64: return 18;
        case FieldKind::Real: return 24;
        default: return 0;
    }
}

std::vector<SourceValue> FeatureValues(AttributeTable& table, const outputs::PointRow& row, Placement placement) {
    std::vector<SourceValue> values;
    const int record = RecordOf(row);
    if (record >= 0 && record < table.recordCount())
        values = table.Record(record);
    else
        values.resize(table.fields().size());  // nulls
    // In place: GCC 12 warns (-Wmaybe-uninitialized, a false alarm) when a
    // variant holding a string is moved in from a temporary.
    for (const Column column : TableColumns(placement)) {
        switch (column) {
            case Column::No: values.emplace_back(std::in_place_type<std::int64_t>, row.number); break;
            case Column::IPart: values.emplace_back(std::in_place_type<std::int64_t>, row.parts); break;
            case Column::LengA:
                // Without a point, the table's leng_a is what the last line
                // tried left (or the shape before's): it describes no stretch
                // of this shape.
                if (row.found)
                    values.emplace_back(std::in_place_type<std::int64_t>, row.spanWidth);
                else
                    values.emplace_back();
                break;
            case Column::Clearance:
                // A line's label point has no circle.
                if (row.found && row.clearance)
                    values.emplace_back(std::in_place_type<double>, *row.clearance);
                else
                    values.emplace_back();
                break;
            case Column::BoxW:
            case Column::BoxH: {
                const std::optional<double>& side = column == Column::BoxW ? row.boxWidth : row.boxHeight;
                if (row.found && side)
                    values.emplace_back(std::in_place_type<double>, *side);
                else
                    values.emplace_back();
                break;
            }
            case Column::X:
            case Column::Y: break;
        }
    }
    return values;
}

std::vector<SourceValue> PlannedValues(AttributeTable& table, const LayerPlan& plan, const outputs::PointRow& row,
                                       Placement placement) {
    std::vector<SourceValue> values = FeatureValues(table, row, placement);
    for (std::size_t i = 0; i < values.size() && i < plan.fields.size(); ++i)
        if (plan.fields[i].numberAsText && !std::holds_alternative<std::monostate>(values[i]))
            values[i] = table.NumberText(RecordOf(row), static_cast<int>(i));
    return values;
}

LayerPlan PlanLayer(const LayerFormat& format, AttributeTable& table, const std::vector<outputs::PointRow>& rows,
                    Placement placement) {
    std::vector<SourceField> fields = table.fields();
    for (const Column column : TableColumns(placement))
        if (const std::optional<SourceField> field = OwnField(column)) fields.push_back(*field);
    const std::size_t sourceFields = table.fields().size();

    // A dBase table keeps the source's encoding while it holds every name
    // and value, and the encoding writes ASCII as ASCII, as dBase's own
    // bytes are.
    const std::string& sourceCharset = table.encoding().charset;
    std::optional<Recoder> toSource;
    if (format.dBase && table.present() && !NamesUtf8(sourceCharset)) {
        toSource.emplace(sourceCharset, "UTF-8");
        if (!toSource->usable() || toSource->Convert("no_iPart-leng_a 09") != "no_iPart-leng_a 09") toSource.reset();
    }
    for (std::size_t i = 0; toSource && i < sourceFields; ++i)
        if (!toSource->Convert(fields[i].name)) toSource.reset();

    std::vector<FieldNeeds> needs(fields.size());
    for (const outputs::PointRow& row : rows) {
        const std::vector<SourceValue> values = FeatureValues(table, row, placement);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&values[i])) {
                needs[i].characters.Take(Utf8Characters(*text), row.number);
                needs[i].utf8Bytes.Take(text->size(), row.number);
                if (toSource) {
                    const std::optional<std::string> stored = toSource->Convert(*text);
                    if (stored)
                        needs[i].sourceBytes.Take(stored->size(), row.number);
                    else
                        toSource.reset();
                }
            } else if (const auto* real = std::get_if<double>(&values[i]); real && format.dBase && i < sourceFields) {
                FieldNeeds& need = needs[i];
                const int decimals = RoundTripDecimals(*real, fields[i].precision, fields[i].precision + kMostDecimals);
                if (decimals < 0) {
                    if (need.unheld < 0) need.unheld = row.number;
                    continue;
                }
                need.decimals = std::max(need.decimals, decimals);
                need.digits.Take(NumberWidth(*real, fields[i].precision), row.number);
                need.integerPart.Take(NumberWidth(*real, decimals) - (decimals > 0 ? decimals + 1 : 0), row.number);
                if (fields[i].precision == 0 && std::fabs(*real) > kExactIntegers) need.beyondExactIntegers = true;
            } else {
                needs[i].digits.Take(NumberWidth(values[i], fields[i].precision), row.number);
            }
        }
    }

    LayerPlan plan;
    plan.textEncoding = toSource ? sourceCharset : "UTF-8";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SourceField& field = fields[i];
        const bool own = i >= sourceFields;
        int width = field.width;
        if (format.dBase) {
            if (field.kind == FieldKind::Text) {
                const Need& bytes = toSource ? needs[i].sourceBytes : needs[i].utf8Bytes;
                if (bytes.size > static_cast<std::size_t>(kMostTextBytes))
                    throw LayerError(AttributePlace(bytes.shape, field.name) + "は " + plan.textEncoding + " で " +
                                     std::to_string(kMostTextBytes) + " バイトを超えます");
                width = std::max(std::min(width, kMostTextBytes), static_cast<int>(bytes.size));
            } else if (field.kind == FieldKind::Real && !own) {
                FieldNeeds& need = needs[i];
                const int decimals = std::max(field.precision, need.decimals);
                const int wanted = static_cast<int>(need.integerPart.size) + (decimals > 0 ? decimals + 1 : 0);
                // Widened for decimals beyond the declared ones only so far;
                // what the declared decimals need is held as before.
                if (need.digits.size > static_cast<std::size_t>(kMostNumberWidth))
                    throw LayerError(AttributePlace(need.digits.shape, field.name) + "の値は " +
                                     std::to_string(kMostNumberWidth) + " 桁に収まりません");
                const int most = std::max({field.width, kMostWidenedNumber, static_cast<int>(need.digits.size)});
                if (need.unheld >= 0 || wanted > most || need.beyondExactIntegers) {
                    plan.notes.push_back(
                        "属性「" + field.name + "」" +
                        (need.beyondExactIntegers && need.unheld < 0 && wanted <= most
                             ? "には 2^53 を超える整数があり、シェープファイルの数値では丸められる"
                             : "の値には .dbf の数値 (" + std::to_string(most) + " 文字まで) に収まらないものがある") +
                        "ため、文字列として書きます");
                    plan.fields.push_back(
                        {field.name, FieldKind::Text, std::min(field.width, kMostTextBytes), 0, true});
                    continue;
                }
                plan.fields.push_back({field.name, field.kind, std::max(width, wanted), decimals});
                continue;
            } else if (field.kind == FieldKind::DateTime) {
                // A .dbf has dates without times: GDAL's text keeps the time.
                plan.notes.push_back("属性「" + field.name + "」は日時のため、文字列として書きます");
                plan.fields.push_back({field.name, FieldKind::Text, kDateTimeTextBytes, 0, true});
                continue;
            } else if (field.kind != FieldKind::Date && field.kind != FieldKind::Boolean) {
                const Need& digits = needs[i].digits;
                if (digits.size > static_cast<std::size_t>(kMostNumberWidth))
                    throw LayerError(AttributePlace(digits.shape, field.name) + "の値は " +
                                     std::to_string(kMostNumberWidth) + " 桁に収まりません");
                const int base = own ? DefaultDbaseWidth(field.kind) : width;
                width = std::max(base, static_cast<int>(digits.size));
                if (own && width == base) width = 0;
            }
        } else if (format.textLengthInCharacters && field.kind == FieldKind::Text) {
            width = std::max(width, static_cast<int>(needs[i].characters.size));
        }
        plan.fields.push_back({field.name, field.kind, width, field.precision});
    }

    // Names last: a dBase name's 10 bytes are counted in the stored
    // encoding, the source's where toSource is left, else UTF-8.
    std::vector<std::string> wanted;
    for (const LayerField& field : plan.fields) wanted.push_back(field.name);
    const FieldNameRules rules{
        format.reservedNames, format.dBase ? static_cast<std::size_t>(kMostNameBytes) : 0,
        [&toSource](const std::string& text) { return toSource ? toSource->Convert(text) : std::optional(text); },
        plan.textEncoding};
    const std::vector<std::string> names = LayerFieldNames(wanted, rules);
    for (std::size_t i = 0; i < names.size(); ++i) plan.fields[i].name = names[i];
    return plan;
}

}  // namespace kernmark::layer
