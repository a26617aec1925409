#pragma once
// The table's columns under each placement, in order: the CSV header and
// rows and the layer's own fields are all made from this one list. Inline,
// so that the output modules, built position-independent, share it.

#include <span>

#include "Placement.h"

namespace kernmark {

enum class Column { No, X, Y, IPart, LengA, Clearance };

inline constexpr Column kTableColumns[] = {Column::No, Column::X, Column::Y, Column::IPart, Column::LengA};
inline constexpr Column kLabelColumns[] = {Column::No,    Column::X,     Column::Y,
                                           Column::IPart, Column::LengA, Column::Clearance};

// The columns of a table written under `placement`.
inline std::span<const Column> TableColumns(Placement placement) {
    switch (placement) {
        case Placement::Label: return kLabelColumns;
        case Placement::Table: break;
    }
    return kTableColumns;
}

// The column's name, as the header and the layer write it.
inline const char* ColumnName(Column column) {
    switch (column) {
        case Column::No: return "no";
        case Column::X: return "X";
        case Column::Y: return "Y";
        case Column::IPart: return "iPart";
        case Column::LengA: return "leng_a";
        case Column::Clearance: return "clearance";
    }
    return "";
}

}  // namespace kernmark
