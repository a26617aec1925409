/*
 * Writes a point layer through a GDAL driver. The calls have an order: the constructor creates the
 * dataset and its layer, AddField defines each field, Write adds one feature per call, and Close
 * commits and releases the dataset, after which nothing more can be written. Values go to fields
 * by position, so the values given to Write must follow the order of the AddField calls. Failed
 * GDAL calls go to Fail, which throws.
 */
#include "GdalLayer.h"

#include <cerrno>
#include <filesystem>
#include <variant>

#include "LayerError.h"
#include "outputs/OutputFileError.h"

namespace kernmark::layer {

namespace {

// Boolean maps to an integer, which AddField then marks with the boolean subtype; text leaves the
// switch for the string type below.
OGRFieldType TypeOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Integer: return OFTInteger;
        case FieldKind::Integer64: return OFTInteger64;
        case FieldKind::Real: return OFTReal;
        case FieldKind::Date: return OFTDate;
        case FieldKind::DateTime: return OFTDateTime;
        case FieldKind::Boolean: return OFTInteger;
        case FieldKind::Text: break;
    }
    return OFTString;
}

}  // namespace

GdalLayer::GdalLayer(const std::string& path, const LayerFormat& format, const std::string& name,
                     const OGRSpatialReference* srs, const std::vector<std::string>& extraOptions,
                     const GdalMessages& messages)
    : path_(path), messages_(messages), dBase_(format.dBase) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.driver.c_str());
    if (!driver) throw LayerError("GDAL に " + format.driver + " ドライバーがありません");
    // A size of 0 by 0 with no bands is how GDAL is asked for a vector dataset.
    dataset_.reset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset_) Fail("作成できません");

    CPLStringList options;
    for (const std::string& option : format.layerOptions) options.AddString(option.c_str());
    for (const std::string& option : extraOptions) options.AddString(option.c_str());
    // Without a coordinate system these options are left out.
    if (srs)
        for (const std::string& option : format.optionsWithSrs) options.AddString(option.c_str());
    layer_ = dataset_->CreateLayer(name.c_str(), const_cast<OGRSpatialReference*>(srs), wkbPoint, options.List());
    if (!layer_) Fail("レイヤーを作成できません");
}

void GdalLayer::AddField(const std::string& name, FieldKind kind, int width, int precision) {
    // In dBase a boolean becomes a text field of width 1, to hold the T, F or ? that Write puts
    // there and that MarkLogicalFields asks for.
    const bool logicalText = dBase_ && kind == FieldKind::Boolean;
    OGRFieldDefn field(name.c_str(), logicalText ? OFTString : TypeOf(kind));
    if (kind == FieldKind::Boolean && !logicalText) field.SetSubType(OFSTBoolean);
    field.SetWidth(logicalText ? 1 : width);
    field.SetPrecision(precision);
    // Not approximately: a driver that would change the name or type refuses instead.
    if (layer_->CreateField(&field, FALSE) != OGRERR_NONE) Fail("フィールド「" + name + "」を作成できません");
    // A driver may store a name altered, for instance shortened, and still report success, so the
    // stored name of the field just added, the last one, is compared.
    OGRFeatureDefn* definition = layer_->GetLayerDefn();
    const char* stored = definition->GetFieldDefn(definition->GetFieldCount() - 1)->GetNameRef();
    if (name != stored) throw LayerError("フィールド「" + name + "」が「" + stored + "」になります");
    // One kind per field, at the field's index, which is how Write looks it up.
    kinds_.push_back(kind);
}

void GdalLayer::Write(const std::vector<SourceValue>& values, const std::optional<Point>& point) {
    // Begun at the first feature, when the fields are defined, and not again: inTransaction_ stays
    // set until Close.
    if (!inTransaction_ && dataset_->TestCapability(ODsCTransactions)) {
        // One transaction for all features: GeoPackage otherwise commits each.
        if (dataset_->StartTransaction() != OGRERR_NONE) Fail("書き込みを始められません");
        inTransaction_ = true;
    }
    OGRFeatureUniquePtr feature(OGRFeature::CreateFeature(layer_->GetLayerDefn()));
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        // The type held picks the setter. A null falls through to the last two branches, where
        // kinds_ must tell whether the field is logical, since the value no longer can.
        const SourceValue& value = values[i];
        if (const auto* text = std::get_if<std::string>(&value))
            feature->SetField(i, text->c_str());
        else if (const auto* integer = std::get_if<std::int64_t>(&value))
            feature->SetField(i, static_cast<GIntBig>(*integer));
        else if (const auto* real = std::get_if<double>(&value))
            feature->SetField(i, *real);
        else if (const auto* date = std::get_if<Date>(&value))
            feature->SetField(i, date->year, date->month, date->day);
        else if (const auto* time = std::get_if<DateTime>(&value))
            feature->SetField(i, time->year, time->month, time->day, time->hour, time->minute, time->second,
                              time->zone);
        else if (const auto* logical = std::get_if<bool>(&value))
            dBase_ ? feature->SetField(i, *logical ? "T" : "F") : feature->SetField(i, *logical ? 1 : 0);
        else if (dBase_ && kinds_[i] == FieldKind::Boolean)
            feature->SetField(i, "?");  // dBase's null of a logical field
        else
            feature->SetFieldNull(i);
    }
    // The feature takes ownership of the new point. Without a point it is written with no
    // geometry.
    if (point) feature->SetGeometryDirectly(new OGRPoint(point->x, point->y));
    if (layer_->CreateFeature(feature.get()) != OGRERR_NONE) Fail("地物を書き込めません");
}

// The commit needs the dataset open, so it comes before the release.
void GdalLayer::Close() {
    if (inTransaction_ && dataset_->CommitTransaction() != OGRERR_NONE) Fail("書き込みを終えられません");
    inTransaction_ = false;
    dataset_.reset();  // GDALClose: the last writes happen here
    // Releasing the dataset returns no status, so an error in the last writes shows in the
    // collected messages alone.
    if (!messages_.failure().empty()) Fail("書き込みを終えられません");
}

// Does not return. The disk is asked first, since a full one can make a GDAL call fail with a less
// telling reason. The question goes to the file's folder, and the message names the file without
// its path.
void GdalLayer::Fail(const std::string& what) const {
    const std::filesystem::path path(path_);
    if (outputs::DiskIsFull(path.parent_path().string()))
        throw LayerError(outputs::OutputFileErrorMessage(ENOSPC) + " (" + path.filename().string() + ")");
    throw LayerError(what + messages_.Reason());
}

}  // namespace kernmark::layer
