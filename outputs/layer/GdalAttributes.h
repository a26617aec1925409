#pragma once
// The fields of a layer GDAL reads, as the attributes its points carry:
// names and values as GDAL gives them (UTF-8, so there is no encoding to
// decide), each field typed as the layer declares it, the features in the
// layer's order, as the run read its shapes.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <string>
#include <vector>

#include "AttributeTable.h"
#include "SourceProjection.h"

namespace kernmark::layer {

class GdalAttributes final : public AttributeTable {
public:
    // The layer `layerName` of the source at `path`, or its only layer when
    // `layerName` is empty. LayerError when GDAL cannot open it again.
    GdalAttributes(const std::string& path, const std::string& layerName);

    bool present() const override { return true; }
    const std::vector<SourceField>& fields() const override { return fields_; }
    int recordCount() const override { return recordCount_; }
    const TableEncoding& encoding() const override { return encoding_; }
    std::vector<SourceValue> Record(int record) override;
    std::string NumberText(int record, int field) override;

    // The layer's coordinate system, its axes in the order of the
    // coordinates GDAL gives (x east, y north); null where it has none.
    SpatialReference Projection() const;

private:
    // Feature `record`, read in the layer's order: the next one costs one
    // read, an earlier one starts the reading over.
    const OGRFeature& FeatureAt(int record);

    GDALDatasetUniquePtr dataset_;
    OGRLayer* layer_ = nullptr;
    std::vector<SourceField> fields_;
    TableEncoding encoding_{"UTF-8", EncodingBasis::Reader};
    int recordCount_ = 0;
    OGRFeatureUniquePtr current_;
    int currentRecord_ = -1;
    int next_ = 0;  // the record the next read gives
};

}  // namespace kernmark::layer
