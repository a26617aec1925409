// A stand-in output module for the tests of the loading and of what
// kernmark-cli hands a module: adds every row it gets, and the request, to
// NAME_points.txt; a shapefile whose name contains "refuse" gets an error
// instead, with no file.

#include <fstream>
#include <sstream>

#include "outputs/OutputModule.h"
#include "outputs/PointsPath.h"

namespace {

kernmark::outputs::OutputResult WriteEcho(const kernmark::outputs::OutputRequest& request) {
    kernmark::outputs::OutputResult result;
    const std::string base = request.shapePath.substr(0, request.shapePath.rfind('.'));
    if (base.find("refuse") != std::string::npos) {
        result.error = "書き込めません";
        return result;
    }
    std::ostringstream text;
    text.precision(17);
    text << request.format << ' ' << request.pictureSize << ' ' << request.encoding << '\n';
    for (const auto& row : request.rows)
        text << row.number << ' ' << row.found << ' ' << row.x << ' ' << row.y << ' ' << row.parts << ' '
             << row.spanWidth << '\n';
    std::ofstream(kernmark::outputs::PointsBase(request.shapePath, request.outputFolder) + ".txt", std::ios::app)
        << text.str();
    result.notes.push_back("echo: " + request.format + ": " + std::to_string(request.rows.size()) + " rows");
    return result;
}

}  // namespace

KERNMARK_OUTPUT_MODULE(WriteEcho)
