/*
 * Builds the group index for one field through one of two readers, picked by request.throughGdal:
 * the .dbf by way of SourceTable, or a GDAL layer. Both look the field up by exact name, add one
 * entry per record or feature in reading order, then call Finish before moving the index into the
 * result. A reader that cannot start returns early with result.error set and no index, and a
 * LayerError thrown on the way is turned into that same form.
 */
#include "GroupIndexReader.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "LayerError.h"
#include "SourceTable.h"

namespace kernmark::layer {

namespace {

std::string FieldMissing(const std::string& field, const std::vector<std::string>& names) {
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
    return "フィールド「" + field + "」がありません (フィールド: " + (listed.empty() ? "なし" : listed) + ")";
}

GroupIndexing FromDbf(const GroupRequest& request) {
    GroupIndexing result;
    SourceTable table(request.path, request.encoding);
    if (!table.present()) {
        result.error = "属性表 (.dbf) がないため --group-by のフィールドを読めません";
        return result;
    }
    std::vector<std::string> names;
    int field = -1;
    for (std::size_t i = 0; i < table.fields().size(); ++i) {
        names.push_back(table.fields()[i].name);
        // The first of several fields with the same name wins; the loop still runs on, so that the
        // error can list every name.
        if (field < 0 && table.fields()[i].name == request.field) field = static_cast<int>(i);
    }
    if (field < 0) {
        result.error = FieldMissing(request.field, names);
        return result;
    }
    if (table.encoding().guessed()) result.notes.push_back(GuessNote(table.encoding()));
    const bool text = table.fields()[static_cast<std::size_t>(field)].kind == FieldKind::Text;
    GroupIndex index(request.field);
    for (int record = 0; record < table.recordCount(); ++record) {
        // Read as the layer reads it, so that a value it would refuse is
        // refused here too; a number, date or logical value keeps the text
        // the .dbf holds, as a GIS shows it.
        const SourceValue value = table.Value(record, field);
        // A null goes in as nullopt, which keeps it distinct from an empty text.
        if (std::holds_alternative<std::monostate>(value))
            index.Add(std::nullopt);
        else if (text)
            index.Add(std::get<std::string>(value));
        else
            index.Add(table.NumberText(record, field));
    }
    index.Finish();
    result.index = std::move(index);
    return result;
}

struct GdalCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

GroupIndexing FromGdal(const GroupRequest& request) {
    GroupIndexing result;
    GDALAllRegister();
    // Quiet only around Open, since a failure is reported through result.error; the push and the
    // pop must stay paired.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::unique_ptr<GDALDataset, GdalCloser> dataset(
        GDALDataset::Open(request.path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    CPLPopErrorHandler();
    // The source itself was opened a moment ago, its layer chosen by the same rule.
    OGRLayer* layer = !dataset                        ? nullptr
                      : !request.layer.empty()        ? dataset->GetLayerByName(request.layer.c_str())
                      : dataset->GetLayerCount() == 1 ? dataset->GetLayer(0)
                                                      : nullptr;
    // Null when the dataset did not open, when the named layer is not in it, or when no name was
    // given and the layer count is not 1: two layers without a name end here.
    if (!layer) {
        result.error = "--group-by のフィールドを読めません";
        return result;
    }
    OGRFeatureDefn& definition = *layer->GetLayerDefn();
    std::vector<std::string> names;
    int field = -1;
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        names.push_back(definition.GetFieldDefn(i)->GetNameRef());
        if (field < 0 && names.back() == request.field) field = i;
    }
    if (field < 0) {
        result.error = FieldMissing(request.field, names);
        return result;
    }
    // Only the field is read: every other one and the geometry are left out.
    std::vector<const char*> ignored;
    for (int i = 0; i < definition.GetFieldCount(); ++i)
        if (i != field) ignored.push_back(definition.GetFieldDefn(i)->GetNameRef());
    ignored.push_back("OGR_GEOMETRY");
    ignored.push_back("OGR_STYLE");
    // GDAL takes a list of C strings that ends at a null pointer, so this entry must stay last.
    ignored.push_back(nullptr);
    layer->SetIgnoredFields(ignored.data());
    GroupIndex index(request.field);
    layer->ResetReading();
    // Each feature is the caller's to free: reset deletes the previous one, and the null after the
    // last ends the loop.
    for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature;
         feature.reset(layer->GetNextFeature())) {
        if (feature->IsFieldSetAndNotNull(field))
            index.Add(std::string(feature->GetFieldAsString(field)));
        else
            index.Add(std::nullopt);
    }
    index.Finish();
    result.index = std::move(index);
    return result;
}

}  // namespace

GroupIndexing IndexGroups(const GroupRequest& request) {
    try {
        return request.throughGdal ? FromGdal(request) : FromDbf(request);
    } catch (const LayerError& e) {
        // A fresh result, so notes gathered before the throw are not passed on.
        GroupIndexing result;
        result.error = e.what();
        return result;
    }
}

}  // namespace kernmark::layer
