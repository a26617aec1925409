#pragma once
// Draws a source's shapes and their inside points on any painter: a raster
// image for PNG, an SVG generator for SVG.

#include <QPainter>

#include <string>
#include <vector>

#include "PictureFrame.h"
#include "PictureStyle.h"
#include "input/ShapeSource.h"
#include "outputs/OutputModule.h"

namespace kernmark::picture {

// Shapes first..last-1 of the source, in order: polygons filled with their
// holes open, polylines as lines. Returns the problem when a shape cannot
// be read, else "".
std::string DrawShapes(QPainter& painter, ShapeSource& source, int first, int last, const PictureFrame& frame,
                       const PictureStyle& style);

// Over the shapes: the outline of each shape without an inside point in the
// warning colour, the label placement's circle around each point that has
// one, as a thin ring, then a dot on every inside point of `rows`, so that
// no shape hides a failure or a point. Returns the problem when a shape cannot
// be read, else "". `clearanceInMetres`: the rows' clearances are metres on
// the ground, the map in longitude and latitude.
std::string DrawMarks(QPainter& painter, ShapeSource& source, const PictureFrame& frame, const PictureStyle& style,
                      const std::vector<outputs::PointRow>& rows, bool clearanceInMetres = false);

}  // namespace kernmark::picture
