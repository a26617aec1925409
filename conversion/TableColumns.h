#pragma once
// The table's columns under each placement, in order: the CSV header and
// rows and the layer's own fields are all made from this one list.

#include <span>

#include "Placement.h"

namespace kernmark {

enum class Column { No, X, Y, IPart, LengA, Clearance };

// The columns of a table written under `placement`.
std::span<const Column> TableColumns(Placement placement);

// The column's name, as the header and the layer write it.
const char* ColumnName(Column column);

}  // namespace kernmark
