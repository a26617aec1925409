/*
 * Reads the text of a .prj and decides from it whether X and Y are degrees, falling back on the
 * bounds when there is no text. ReadProjectionText gives nothing for a missing, unreadable or
 * empty file, and IsLongitudeLatitude takes that as leave to judge by the bounds.
 */
#include "CoordinateSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "outputs/SidecarFile.h"

namespace kernmark::picture {

namespace {

// `keyword` must be in capitals: only the text's characters are raised before comparing.
bool Contains(const std::string& text, const std::string& keyword) {
    auto same = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
    return std::search(text.begin(), text.end(), keyword.begin(), keyword.end(), same) != text.end();
}

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on `text`, not on `in`, so the result is "" rather than nothing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

std::optional<std::string> ReadProjectionText(const std::string& shapePath) {
    // Found as the layer finds it, and as shapelib finds a .shx or .dbf.
    const std::string path = outputs::SidecarFile(shapePath, "prj");
    if (path.empty()) return std::nullopt;
    std::optional<std::string> text = ReadWhole(path);
    if (text && text->empty()) return std::nullopt;
    return text;
}

bool IsLongitudeLatitude(const std::optional<std::string>& projectionText, const MapBounds& b) {
    if (projectionText) {
        // ESRI's WKT 1 (GEOGCS, PROJCS), and WKT 2 as newer writers put it.
        const std::string& wkt = *projectionText;
        const bool geographic = Contains(wkt, "GEOGCS[") || Contains(wkt, "GEOGCRS[");
        // Needed because a projected system holds its geographic one: "BASEGEOGCRS[" inside a
        // PROJCRS also matches "GEOGCRS[".
        const bool projected = Contains(wkt, "PROJCS[") || Contains(wkt, "PROJCRS[");
        return geographic && !projected;
    }
    // The limits themselves count as degrees; a NaN bound compares false and does not.
    auto within = [](double v, double limit) { return std::abs(v) <= limit; };
    return within(b.xMin, 180) && within(b.xMax, 180) && within(b.yMin, 90) && within(b.yMax, 90);
}

}  // namespace kernmark::picture
