/*
 * Reads one column of a shapefile's table as text, one entry per record in record order, so that
 * an entry's index is its record number. Failures that arrive as LayerError become the result's
 * error and are not thrown on, so a caller must look at the error before using the texts.
 */
#include "FieldTextsReading.h"

#include <cstdio>

#include "LayerError.h"
#include "SourceTable.h"

namespace kernmark::layer {

outputs::FieldTexts ReadFieldTexts(const std::string& shapePath, const std::string& field,
                                   const std::string& encoding) {
    outputs::FieldTexts result;
    try {
        SourceTable table(shapePath, encoding);
        if (!table.present()) throw LayerError("属性表 (.dbf) がありません");
        if (table.encoding().guessed()) result.notes.push_back(GuessNote(table.encoding()));
        int column = -1;
        for (std::size_t i = 0; i < table.fields().size(); ++i)
            if (table.fields()[i].name == field) column = static_cast<int>(i);
        if (column < 0) throw LayerError("属性表に列「" + field + "」がありません");
        result.texts.reserve(static_cast<std::size_t>(table.recordCount()));
        for (int r = 0; r < table.recordCount(); ++r) {
            const SourceValue value = table.Record(r)[static_cast<std::size_t>(column)];
            if (const auto* text = std::get_if<std::string>(&value)) {
                result.texts.emplace_back(*text);
            } else if (std::holds_alternative<std::monostate>(value)) {
                // A null still takes an entry; leaving it out would shift the texts of the later
                // records.
                result.texts.emplace_back();
            } else if (const auto* date = std::get_if<Date>(&value)) {
                // 2024-03-05 becomes 20240305: eight digits and the terminator.
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date->year, date->month, date->day);
                result.texts.emplace_back(buffer);
            } else if (const auto* logical = std::get_if<bool>(&value)) {
                result.texts.emplace_back(*logical ? "T" : "F");
            } else {
                // Integers and reals come here and take the table's text for them, not a new
                // formatting of the value.
                result.texts.emplace_back(table.NumberText(r, column));
            }
        }
    } catch (const LayerError& e) {
        // An error halfway leaves no partial list; notes gathered before it stay.
        result.texts.clear();
        result.error = "--box-text の列を読めません: " + std::string(e.what());
    }
    return result;
}

}  // namespace kernmark::layer
