#pragma once
// Which layers of a dataset GDAL opens can hold shapes: a table without
// geometry (the styles QGIS saves into a GeoPackage, say) is no layer to
// convert or to choose, so a source of one such layer beside it is a
// source of one layer.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vector>

namespace kernmark::layer {

inline std::vector<OGRLayer*> ShapeLayers(GDALDataset& dataset) {
    std::vector<OGRLayer*> layers;
    for (int i = 0; i < dataset.GetLayerCount(); ++i)
        if (OGRLayer* layer = dataset.GetLayer(i); layer && layer->GetLayerDefn()->GetGeomFieldCount() > 0)
            layers.push_back(layer);
    return layers;
}

}  // namespace kernmark::layer
