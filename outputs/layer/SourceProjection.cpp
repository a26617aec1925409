/*
 * Turns the .prj text into a GDAL reference system, swapped for GDAL's best match when there is
 * one. A null result means no system was given, while an unreadable one throws.
 */
#include "SourceProjection.h"

#include <cpl_string.h>

#include <fstream>
#include <sstream>

#include "LayerError.h"
#include "outputs/SidecarFile.h"

namespace kernmark::layer {

SpatialReference ReadProjection(const std::string& shapePath, const GdalMessages& messages) {
    const std::string path = outputs::SidecarFile(shapePath, "prj");
    if (path.empty()) return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw LayerError("座標系 " + path + " を読み込めません");
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string text = bytes.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;

    // importFromESRI takes a null-terminated list of lines, not one string.
    CPLStringList lines(CSLTokenizeString2(text.c_str(), "\r\n", 0));
    SpatialReference srs(new OGRSpatialReference());
    if (srs->importFromESRI(lines.List()) != OGRERR_NONE)
        throw LayerError("座標系 " + path + " を読み取れません" + messages.Reason());
    // The match is a new object that the caller owns; reset releases the parsed one. The axis
    // order is therefore set afterwards, on whichever is kept.
    if (OGRSpatialReference* match = srs->FindBestMatch()) srs.reset(match);
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

}  // namespace kernmark::layer
