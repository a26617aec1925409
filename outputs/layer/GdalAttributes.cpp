/*
 * Reads the attributes of one GDAL vector layer by record number. The constructor opens the
 * source, picks the layer, lists its fields and counts its features, then rewinds. After that
 * Record and NumberText both go through FeatureAt, which keeps the last feature read and tracks
 * where the layer's reading cursor stands. Calls in ascending record order are the cheap ones.
 */
#include "GdalAttributes.h"

#include <limits>

#include "LayerError.h"
#include "ShapeLayers.h"

namespace kernmark::layer {

namespace {

// GDAL gives booleans as a subtype of integer, so the subtype must be asked, or they would pass
// for plain numbers.
FieldKind KindOf(const OGRFieldDefn& field) {
    switch (field.GetType()) {
        case OFTInteger: return field.GetSubType() == OFSTBoolean ? FieldKind::Boolean : FieldKind::Integer;
        case OFTInteger64: return FieldKind::Integer64;
        case OFTReal: return FieldKind::Real;
        case OFTDate: return FieldKind::Date;
        case OFTDateTime: return FieldKind::DateTime;
        // A time, a list or bytes: as GDAL writes it out.
        default: return FieldKind::Text;
    }
}

// GDAL's words on reading the source (a date it parsed though the format
// writes it otherwise) are the source's, not a fault in the layer written:
// kept from GdalMessages while a feature is read.
class QuietReading {
public:
    // Push and pop must pair on GDAL's handler stack; tying them to a scope keeps the pair when an
    // exception leaves it. A copy would pop twice.
    QuietReading() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietReading() { CPLPopErrorHandler(); }
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;
};

}  // namespace

GdalAttributes::GdalAttributes(const std::string& path, const std::string& layerName) {
    GDALAllRegister();
    const QuietReading quiet;
    dataset_.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (dataset_) {
        // The layer the run converted, chosen by the same rule.
        const std::vector<OGRLayer*> layers = ShapeLayers(*dataset_);
        // Without a name the layer must be the single one ShapeLayers gives; with none or several,
        // layer_ stays null and the check below throws. The pointer belongs to dataset_ and is
        // valid as long as that is open.
        layer_ = !layerName.empty()   ? dataset_->GetLayerByName(layerName.c_str())
                 : layers.size() == 1 ? layers.front()
                                      : nullptr;
    }
    if (!layer_) throw LayerError("属性を読むために " + path + " を開けません");

    OGRFeatureDefn& definition = *layer_->GetLayerDefn();
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        const OGRFieldDefn& field = *definition.GetFieldDefn(i);
        const FieldKind kind = KindOf(field);
        // Integers, reals and text keep their width, the other kinds get 0; precision is kept for
        // reals alone.
        const bool widthless = kind == FieldKind::Date || kind == FieldKind::Boolean || kind == FieldKind::DateTime;
        fields_.push_back({field.GetNameRef(), kind, widthless ? 0 : field.GetWidth(),
                           kind == FieldKind::Real ? field.GetPrecision() : 0});
    }
    // The attributes only: the geometries are the run's and the style is none of ours.
    const char* ignored[] = {"OGR_GEOMETRY", "OGR_STYLE", nullptr};
    // Set before the count, so that neither the count nor the later reads need the geometries.
    layer_->SetIgnoredFields(ignored);
    // Counted as the run counted its shapes, feature by feature.
    for (OGRFeatureUniquePtr feature(layer_->GetNextFeature()); feature; feature.reset(layer_->GetNextFeature())) {
        // Stops before the int would overflow.
        if (recordCount_ == std::numeric_limits<int>::max()) break;
        ++recordCount_;
    }
    // The cursor must stand at the first feature again, since next_ starts at 0.
    layer_->ResetReading();
}

// After record 5, next_ is 6: asking for 5 again reads nothing, 7 reads two features, and 2
// rewinds and reads three. The reference holds until a call for another record replaces current_.
const OGRFeature& GdalAttributes::FeatureAt(int record) {
    if (current_ && currentRecord_ == record) return *current_;
    const QuietReading quiet;
    if (record < next_) {
        layer_->ResetReading();
        next_ = 0;
    }
    while (next_ <= record) {
        current_.reset(layer_->GetNextFeature());
        currentRecord_ = next_++;
        if (!current_) {
            // No feature is held now, so no record number may stand for one.
            currentRecord_ = -1;
            throw LayerError("図形 " + std::to_string(record) + " の属性を読み込めません");
        }
    }
    return *current_;
}

// Gives one value per field, in the order of fields(). The kind found in the constructor picks the
// alternative of SourceValue, so a new kind needs a case here as well as in KindOf.
std::vector<SourceValue> GdalAttributes::Record(int record) {
    const OGRFeature& feature = FeatureAt(record);
    std::vector<SourceValue> values;
    values.reserve(fields_.size());
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) {
        // Unset and null both become the empty alternative, before a getter could turn them into 0
        // or an empty text.
        if (!feature.IsFieldSetAndNotNull(i)) {
            values.emplace_back();
            continue;
        }
        // In place, as FeatureValues does: GCC 12 warns of a moved-in string.
        switch (fields_[i].kind) {
            case FieldKind::Integer:
            case FieldKind::Integer64:
                values.emplace_back(std::in_place_type<std::int64_t>, feature.GetFieldAsInteger64(i));
                break;
            case FieldKind::Real: values.emplace_back(std::in_place_type<double>, feature.GetFieldAsDouble(i)); break;
            case FieldKind::Boolean:
                values.emplace_back(std::in_place_type<bool>, feature.GetFieldAsInteger(i) != 0);
                break;
            case FieldKind::Date: {
                int year = 0, month = 0, day = 0, hour = 0, minute = 0, zone = 0;
                float second = 0;
                // The call fills the time parts too; a Date has no place for them, so they are
                // dropped.
                feature.GetFieldAsDateTime(i, &year, &month, &day, &hour, &minute, &second, &zone);
                values.emplace_back(std::in_place_type<Date>, Date{year, month, day});
                break;
            }
            case FieldKind::DateTime: {
                DateTime time{};
                feature.GetFieldAsDateTime(i, &time.year, &time.month, &time.day, &time.hour, &time.minute,
                                           &time.second, &time.zone);
                values.emplace_back(std::in_place_type<DateTime>, time);
                break;
            }
            case FieldKind::Text:
                values.emplace_back(std::in_place_type<std::string>, feature.GetFieldAsString(i));
                break;
        }
    }
    return values;
}

// GDAL's own text of the value. Called for the record just read, it uses the feature held and
// costs no further read.
std::string GdalAttributes::NumberText(int record, int field) { return FeatureAt(record).GetFieldAsString(field); }

SpatialReference GdalAttributes::Projection() const {
    const OGRSpatialReference* srs = layer_->GetSpatialRef();
    if (!srs) return nullptr;
    SpatialReference copy(srs->Clone());
    // Set on the clone, so the layer's own object stays as it is. Without it EPSG:4326, which
    // declares latitude first, would take x for the latitude.
    copy->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return copy;
}

}  // namespace kernmark::layer
