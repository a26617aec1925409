#pragma once
// Whether a shapefile's X and Y are longitude and latitude: the one rule
// the label search's ground measure, the layer and the picture all follow.
// A shapefile says so only in its .prj; the definition's outermost keyword
// decides, read here without a projection library so that the main package
// needs none.

#include <string>
#include <string_view>

namespace kernmark {

// A coordinate system's WKT (1 or 2) is geographic: its outermost keyword
// is GEOGCS, GEOGCRS, GEOGRAPHICCRS or GEODCRS (the last unless its axes are
// Cartesian: a geocentric system). PROJCS, PROJCRS and anything else, or a
// text that does not begin with a keyword, are not.
bool IsGeographicDefinition(std::string_view wkt);

// The .prj beside `shapePath` (NAME.prj or NAME.PRJ) is geographic; no
// .prj, or one that cannot be read, is not.
bool ShapefileIsGeographic(const std::string& shapePath);

}  // namespace kernmark
