/*
 * Turns a placement into its ordered list of columns, and a column into its name as text.
 */
#include "TableColumns.h"

namespace kernmark {

namespace {
// Static storage, so the spans handed out below never dangle.
constexpr Column kTableColumns[] = {Column::No, Column::X, Column::Y, Column::IPart, Column::LengA};
constexpr Column kLabelColumns[] = {Column::No, Column::X, Column::Y, Column::IPart, Column::LengA, Column::Clearance};
}  // namespace

std::span<const Column> TableColumns(Placement placement) {
    switch (placement) {
        case Placement::Label: return kLabelColumns;
        case Placement::Table: break;
    }
    // Also reached by a placement value with no case above.
    return kTableColumns;
}

const char* ColumnName(Column column) {
    switch (column) {
        case Column::No: return "no";
        case Column::X: return "X";
        case Column::Y: return "Y";
        case Column::IPart: return "iPart";
        case Column::LengA: return "leng_a";
        case Column::Clearance: return "clearance";
    }
    // A column without a case gets an empty name, not null.
    return "";
}

}  // namespace kernmark
