#include "GeographicRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "SidecarFile.h"

namespace kernmark {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool ContainsUpper(std::string_view text, std::string_view keyword) {
    auto same = [](char a, char b) { return Upper(a) == b; };
    return std::search(text.begin(), text.end(), keyword.begin(), keyword.end(), same) != text.end();
}

}  // namespace

bool IsGeographicDefinition(std::string_view wkt) {
    std::size_t at = 0;
    // A byte-order mark, which some writers put before the text.
    if (wkt.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    while (at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at]))) ++at;
    std::string keyword;
    while (at < wkt.size() && (std::isalnum(static_cast<unsigned char>(wkt[at])) || wkt[at] == '_'))
        keyword.push_back(Upper(wkt[at++]));
    while (at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at]))) ++at;
    if (at >= wkt.size() || (wkt[at] != '[' && wkt[at] != '(')) return false;
    if (keyword == "GEOGCS" || keyword == "GEOGCRS" || keyword == "GEOGRAPHICCRS") return true;
    // WKT 2 writes a geocentric system as a GEODCRS too; only its CS tells.
    if (keyword == "GEODCRS" || keyword == "GEODETICCRS") return !ContainsUpper(wkt, "CS[CARTESIAN");
    return false;
}

bool ShapefileIsGeographic(const std::string& shapePath) {
    const std::string path = SidecarFile(shapePath, "prj");
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // A coordinate system's text is short; more is not one.
    constexpr std::size_t kMostBytes = 1 << 16;
    std::string text(kMostBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return false;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return IsGeographicDefinition(text);
}

}  // namespace kernmark
