#pragma once
// The table's columns under each placement, in order: the CSV header and
// rows and the layer's own fields are all made from this one list. Inline,
// so that the output modules, built position-independent, share it.

#include <cstddef>
#include <iterator>
#include <span>

#include "Placement.h"

namespace kernmark {

enum class Column { No, X, Y, IPart, LengA, Clearance, BoxW, BoxH };

// The columns every table begins with, in this order; the table
// placement's table has these and no more.
inline constexpr Column kCommonColumns[] = {Column::No, Column::X, Column::Y, Column::IPart, Column::LengA};
inline constexpr const auto& kTableColumns = kCommonColumns;
inline constexpr Column kLabelColumns[] = {Column::No,    Column::X,     Column::Y,
                                           Column::IPart, Column::LengA, Column::Clearance};
inline constexpr Column kBoxColumns[] = {Column::No,    Column::X,    Column::Y,   Column::IPart,
                                         Column::LengA, Column::BoxW, Column::BoxH};

constexpr bool BeginsWithTheCommonColumns(std::span<const Column> columns) {
    if (columns.size() < std::size(kCommonColumns)) return false;
    for (std::size_t i = 0; i < std::size(kCommonColumns); ++i)
        if (columns[i] != kCommonColumns[i]) return false;
    return true;
}
static_assert(BeginsWithTheCommonColumns(kLabelColumns));
static_assert(BeginsWithTheCommonColumns(kBoxColumns));

// The columns of a table written under `placement`.
inline std::span<const Column> TableColumns(Placement placement) {
    switch (placement) {
        case Placement::Label: return kLabelColumns;
        case Placement::Box: return kBoxColumns;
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
        case Column::BoxW: return "box_w";
        case Column::BoxH: return "box_h";
    }
    return "";
}

}  // namespace kernmark
