#pragma once
// What a shapefile's attribute table says about the encoding of its text:
// its .cpg file, else the language driver byte (LDID) of its header.

#include <string>

namespace kernmark::layer {

// The iconv name of the encoding `codePage` names, as shapelib reports it
// (the first line of the .cpg, or "LDID/n"); "" when it names none, and for
// null. A name this table does not know is handed on as it is, for iconv
// to judge.
std::string CharsetOfCodePage(const char* codePage);

// The .cpg text for text in `charset` (an iconv name), in the form GDAL,
// QGIS and ArcGIS read: a Windows code page by its number ("932"), an ISO
// 8859 part as ESRI writes it ("88591"), "UTF-8"; any other name as it is,
// which GDAL hands to iconv.
std::string CpgTextOf(const std::string& charset);

}  // namespace kernmark::layer
