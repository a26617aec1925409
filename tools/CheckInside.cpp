// kernmark-check-inside: whether every point of a centre table lies inside
// its shape, judged by the even-odd rule of our tests (testsupport's
// InsideOnGrid) on the run's own scaled grid. For checking real data by
// hand, e.g. after `kernmark-cli --no-limits --digits 6 FILE.shp`:
//
//   kernmark-check-inside FILE.shp
//
// The table's X and Y are read back and put on the grid; with fewer decimals
// than the scale factor has digits they are the rounded point, not the
// finder's own. Prints a summary and each shape whose point is not inside;
// exit status 0 when every row's point is inside, 1 otherwise.

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/CentreTable.h"
#include "geometry/GridScaling.h"
#include "testsupport/InsideOnGrid.h"

namespace {

using kernmark::testing::GridRing;

struct Row {
    std::string x, y, parts, lengA;
};

std::vector<Row> ReadTable(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<Row> rows;
    std::string line;
    std::getline(f, line);  // header
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        if (cells.size() == 5) rows.push_back({cells[1], cells[2], cells[3], cells[4]});
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernmark-check-inside FILE.shp\n");
        return 64;
    }
    const std::string shp = argv[1];
    SHPHandle h = SHPOpen(shp.c_str(), "rb");
    if (!h) {
        std::fprintf(stderr, "cannot open %s\n", shp.c_str());
        return 2;
    }
    int count = 0, type = 0;
    double minB[4], maxB[4];
    SHPGetInfo(h, &count, &type, minB, maxB);
    const double xy[4] = {minB[0], minB[1], maxB[0], maxB[1]};
    const double factor = kernmark::ChooseScaleFactor(kernmark::LargestAbsoluteBound(xy, 4));
    const std::vector<Row> rows = ReadTable(kernmark::CentreTable::PathFor(shp));

    long long points = 0, largest = 0, overPoints = 0, overWidth = 0, inside = 0, empty = 0;
    std::int64_t widest = 0;
    std::vector<std::string> outside;
    for (int k = 0; k < count && k < static_cast<int>(rows.size()); ++k) {
        SHPObject* o = SHPReadObject(h, k);
        if (!o) continue;
        std::vector<GridRing> rings;
        std::int64_t minX = 0, maxX = 0;
        for (int p = 0; p < std::max(o->nParts, 1); ++p) {
            const int from = o->nParts ? o->panPartStart[p] : 0;
            const int to = p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices;
            GridRing& ring = rings.emplace_back();
            for (int j = from; j < to; ++j) {
                const std::int64_t x = kernmark::ScaleCoordinate(o->padfX[j], factor);
                ring.push_back({x, kernmark::ScaleCoordinate(o->padfY[j], factor)});
                minX = (j == 0) ? x : std::min(minX, x);
                maxX = (j == 0) ? x : std::max(maxX, x);
            }
        }
        points += o->nVertices;
        largest = std::max<long long>(largest, o->nVertices);
        overPoints += o->nVertices > 8000;
        overWidth += maxX - minX > 2147483647;
        widest = std::max(widest, maxX - minX);
        const Row& r = rows[k];
        if (o->nVertices == 0) {
            ++empty;
        } else if (r.x.empty() || r.y.empty()) {
            outside.push_back(std::to_string(k) + ": no coordinates in the table");
        } else {
            const kernmark::testing::GridVertex at{
                kernmark::ScaleCoordinate(std::strtod(r.x.c_str(), nullptr), factor),
                kernmark::ScaleCoordinate(std::strtod(r.y.c_str(), nullptr), factor)};
            if (kernmark::testing::InsideOnGrid(rings, at))
                ++inside;
            else
                outside.push_back(std::to_string(k) + ": " + r.x + "," + r.y + " (" + std::to_string(o->nVertices) +
                                  " points, " + r.parts + " parts, leng_a " + r.lengA + ")");
        }
        SHPDestroyObject(o);
    }
    SHPClose(h);

    std::printf("%s: %d shapes, %zu rows, %lld points; factor %.0f\n", shp.c_str(), count, rows.size(), points, factor);
    std::printf(
        "  largest shape %lld points; %lld shapes over 8000 points; %lld boxes wider than 2147483647 "
        "(widest %lld)\n",
        largest, overPoints, overWidth, static_cast<long long>(widest));
    std::printf("  inside: %lld; null shapes: %lld; not inside: %zu\n", inside, empty, outside.size());
    for (const std::string& line : outside) std::printf("  not inside %s\n", line.c_str());
    return outside.empty() && static_cast<int>(rows.size()) == count ? 0 : 1;
}
