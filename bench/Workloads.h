#pragma once
// The two jobs being compared: the whole conversion, and the least any
// reader of the file must do (open it, read and release every shape).

#include <shapefil.h>

#include <string>

#include "conversion/Placement.h"
#include "conversion/RunLimits.h"

namespace kernmark::bench {

struct ConversionOutcome {
    int failureNotices = 0;
    std::string caption;
};

// MakeCenterTable with 3 decimals and a user interface that only counts,
// `jobs` threads placing the shapes.
ConversionOutcome ConvertQuietly(const std::string& shpPath, Placement placement = Placement::Table,
                                 RunLimits limits = RunLimits::Fixed, int jobs = 1);

// The number of shapes the file's header gives.
int ShapeCountOf(SHPHandle h);

// SHPOpen and SHPClose only: what the library itself keeps per shape.
void OpenAndClose(const std::string& shpPath);

// How the read loop opens the file: with shapelib's own stdio file layer,
// or with the buffered layer the conversion itself reads through.
enum class Reader { Shapelib, Conversion };

// Open, SHPReadObject/SHPDestroyObject for every shape, SHPClose.
// Returns the number of vertices read, so the loop cannot be dropped.
long long ReadEveryShape(const std::string& shpPath, Reader reader = Reader::Shapelib);

}  // namespace kernmark::bench
