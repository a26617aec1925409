#pragma once

namespace kernmark {

// Which point a run puts in the table for each shape.
enum class Placement {
    // The scan-line point: the middle of the widest inside stretch on the
    // first of thirteen lines that finds one. The default everywhere.
    Table,
    // Where a map's label or symbol sits best: the centre of the largest
    // circle in the shape's largest piece, with the circle's radius in a
    // sixth column (kernmark-cli --place label, the window's check box).
    Label,
    // Where a text label of its own shape fits largest: the centre of the
    // largest axis-parallel box of the label's shape in the largest piece,
    // with the box's width and height in two more columns
    // (kernmark-cli --place box).
    Box,
};

// How a placement's search measures distances, and so the sizes it gives.
enum class Measure {
    // On the ground where the source is longitude and latitude (see
    // ShapeSource::Geographic), in metres; as the file is elsewhere. The
    // default of kernmark-cli.
    Ground,
    // In the file's own units, degrees included (kernmark-cli --measure
    // plane, the window).
    Plane,
};

// Whether a run's sizes are metres on the ground: the one test the table's
// rows and the outputs beside it both make.
inline bool MeasuresOnGround(Measure measure, bool geographic) { return measure == Measure::Ground && geographic; }

}  // namespace kernmark
