#include "LayerFormat.h"

namespace kernmark::layer {

namespace {

const LayerFormat kFormats[] = {
    {"gpkg", "GPKG", {"GEOMETRY_NAME=geom", "FID=fid"}, {}, {"fid", "geom"}, "", 0, {"gpkg"}, {}},
    // RFC 7946: longitude and latitude in WGS 84, which GDAL reprojects to.
    // Without a coordinate system there is nothing to reproject from, and
    // the coordinates go as they are. GDAL's default under RFC 7946 is 7
    // decimals (about 1 cm); 15 keep the point the table rounds, to the
    // last digit a double holds.
    {"geojson", "GeoJSON", {"COORDINATE_PRECISION=15"}, {"RFC7946=YES"}, {}, "", 0, {"geojson"}, {}, true},
    // Shapefiles made for Japanese GIS are read as CP932; the .cpg names it
    // by its Windows code page number, the form ArcGIS and QGIS both read.
    {"shp",
     "ESRI Shapefile",
     {"ENCODING=932"},
     {},
     {},
     "CP932",
     10,
     {"shp", "shx", "dbf", "prj", "cpg"},
     {"prj", "cpg", "qix", "sbn", "sbx"}},
};

}  // namespace

const LayerFormat* FindLayerFormat(const std::string& name) {
    for (const LayerFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}

}  // namespace kernmark::layer
