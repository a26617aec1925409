#include "LayerFormat.h"

namespace kernmark::layer {

namespace {

LayerFormat GeoPackage() {
    LayerFormat format;
    format.name = "gpkg";
    format.driver = "GPKG";
    format.layerOptions = {"GEOMETRY_NAME=geom", "FID=fid"};
    format.reservedNames = {"fid", "geom"};
    format.textLengthInCharacters = true;
    format.extensions = {"gpkg"};
    return format;
}

LayerFormat GeoJson() {
    LayerFormat format;
    format.name = "geojson";
    format.driver = "GeoJSON";
    // RFC 7946: longitude and latitude in WGS 84, which GDAL reprojects to.
    // Without a coordinate system there is nothing to reproject from, and
    // the coordinates go as they are. GDAL's default under RFC 7946 is 7
    // decimals (about 1 cm); 15 keep the point the table rounds, to the
    // last digit a double holds.
    format.layerOptions = {"COORDINATE_PRECISION=15"};
    format.optionsWithSrs = {"RFC7946=YES"};
    format.extensions = {"geojson"};
    format.writtenInMemory = true;
    return format;
}

LayerFormat Shapefile() {
    LayerFormat format;
    format.name = "shp";
    format.driver = "ESRI Shapefile";
    // The encoding is chosen for each layer (ENCODING=, see WriteLayer).
    format.dBase = true;
    format.extensions = {"shp", "shx", "dbf", "prj", "cpg"};
    format.staleExtensions = {"prj", "cpg", "qix", "sbn", "sbx"};
    return format;
}

const LayerFormat kFormats[] = {GeoPackage(), GeoJson(), Shapefile()};

}  // namespace

const LayerFormat* FindLayerFormat(const std::string& name) {
    for (const LayerFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}

}  // namespace kernmark::layer
