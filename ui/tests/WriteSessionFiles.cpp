// Writes the shapefiles the desktop session test opens: a square polygon
// (a good run) and a file of points (refused by the run's shape check).
//
//   kernmark-session-files FOLDER

#include <shapefil.h>

#include <cstdio>
#include <string>

#include "testsupport/ShapeFileWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernmark-session-files FOLDER\n");
        return 64;
    }
    using kernmark::testing::WriteShapeFile;
    const std::string folder = argv[1];
    WriteShapeFile(folder + "/square", SHPT_POLYGON, {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}});
    WriteShapeFile(folder + "/points", SHPT_POINT, {{{{1, 2}}}});
    return 0;
}
