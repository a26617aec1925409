#pragma once
// Writes shapefiles for tests with shapelib's own writer, and patches what
// the writer will not produce (odd header bounds, foreign shape types).

#include <string>
#include <vector>

namespace kernmark::testing {

struct Vertex {
    double x, y, z = 0, m = 0;
};
using Ring = std::vector<Vertex>;
// One shape: its parts in order. An empty list is a null shape.
using TestShape = std::vector<Ring>;

// Writes base.shp and base.shx (base is the path without extension) with the
// given shape type; the header bounds are those shapelib computes.
void WriteShapeFile(const std::string& base, int shapeType, const std::vector<TestShape>& shapes);

// Header bounds as stored at byte 36 of both .shp and .shx: Xmin, Ymin,
// Xmax, Ymax, Zmin, Zmax, Mmin, Mmax.
struct HeaderBounds {
    double xMin, yMin, xMax, yMax, zMin = 0, zMax = 0, mMin = 0, mMax = 0;
};
void PatchHeaderBounds(const std::string& base, const HeaderBounds& bounds);
void PatchShapeType(const std::string& base, int shapeType);

// Whole file as bytes; empty when it does not exist.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace kernmark::testing
