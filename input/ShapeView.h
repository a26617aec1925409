#pragma once
// One shape as every reader hands it on: the vertices' X and Y and the raw
// part starts, exactly as the source declares them. The starts are kept
// raw, not turned into parts, because the table's path is stitched from
// them vertex by vertex and must stay byte for byte what it always was;
// PartRanges (ShapeParts.h) is the one rule that makes parts of them.

namespace kernmark {

struct ShapeView {
    int vertexCount = 0;
    int partCount = 0;                // entries in partStarts
    const int* partStarts = nullptr;  // null when partCount is 0
    const double* x = nullptr;
    const double* y = nullptr;
    // A line in a source of polygons and lines both, labelled as a line.
    bool line = false;
};

// What a source holds: rings, lines, or neither (points, say).
enum class ShapeKind { Polygons, Lines, Other };

// The X and Y bounds the scale factor is chosen from.
struct SourceBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

}  // namespace kernmark
