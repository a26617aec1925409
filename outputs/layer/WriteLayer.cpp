#include "WriteLayer.h"

#include <cpl_vsi.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "FieldNames.h"
#include "GdalLayer.h"
#include "GdalMessages.h"
#include "LayerError.h"
#include "LayerFormat.h"
#include "Recoder.h"
#include "SourceProjection.h"
#include "SourceTable.h"
#include "StagingFolder.h"
#include "outputs/PointsPath.h"

namespace kernmark::layer {

namespace {

// dBase's limit for a text value, in bytes.
constexpr std::size_t kMostTextBytes = 254;

// Our own fields, after the source's.
const SourceField kOwnFields[] = {
    {"no", FieldKind::Integer, 0, 0},
    {"iPart", FieldKind::Integer, 0, 0},
    {"leng_a", FieldKind::Integer64, 0, 0},
};

// Checks that every text can be stored in a format's own encoding (a
// shapefile's CP932) whole, before GDAL would replace what it cannot store.
class StoredText {
public:
    explicit StoredText(const std::string& encoding) : encoding_(encoding) {
        if (!encoding.empty()) recoder_ = std::make_unique<Recoder>(encoding, "UTF-8");
    }

    std::optional<std::string> Encode(const std::string& text) const {
        if (!recoder_) return text;
        return recoder_->Convert(text);
    }

    void Check(const std::vector<SourceValue>& values, const std::vector<std::string>& names, int shape) const {
        if (!recoder_) return;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto* text = std::get_if<std::string>(&values[i]);
            if (!text) continue;
            const std::optional<std::string> stored = recoder_->Convert(*text);
            const std::string where = "図形 " + std::to_string(shape) + " の属性「" + names[i] + "」";
            if (!stored) throw LayerError(where + "は " + encoding_ + " で表せない文字を含みます");
            if (stored->size() > kMostTextBytes)
                throw LayerError(where + "は " + std::to_string(kMostTextBytes) + " バイトを超えます");
        }
    }

private:
    std::string encoding_;
    std::unique_ptr<Recoder> recoder_;
};

// A file in GDAL's memory file system (/vsimem), removed with this object.
class MemoryFile {
public:
    explicit MemoryFile(std::string path) : path_(std::move(path)) {}
    ~MemoryFile() { VSIUnlink(path_.c_str()); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return path_; }
    std::string_view bytes() const {
        vsi_l_offset length = 0;
        const GByte* data = VSIGetMemFileBuffer(path_.c_str(), &length, FALSE);
        return data ? std::string_view(reinterpret_cast<const char*>(data), length) : std::string_view();
    }

private:
    std::string path_;
};

void RegisterDrivers() {
    static const bool registered = (GDALAllRegister(), true);
    (void)registered;
}

void NoteRecordCount(int records, std::size_t shapes, std::vector<std::string>& notes) {
    if (records == static_cast<int>(shapes)) return;
    const std::string counts = "属性表のレコードは " + std::to_string(records) + " 件、図形は " +
                               std::to_string(shapes) + " 個です";
    if (records < static_cast<int>(shapes))
        notes.push_back(counts + ": 図形 " + std::to_string(records) + " からは属性が空です");
    else
        notes.push_back(counts + ": 図形のないレコードはレイヤーに入りません");
}

// The layer's fields and features, into the new dataset at `path`.
void WriteFeatures(const std::string& path, const LayerFormat& format, const std::string& layerName,
                   const OGRSpatialReference* srs, SourceTable& table, const std::vector<outputs::PointRow>& rows,
                   const GdalMessages& messages) {
    std::vector<SourceField> fields = table.fields();
    fields.insert(fields.end(), std::begin(kOwnFields), std::end(kOwnFields));
    const StoredText storedText(format.textEncoding);
    std::vector<std::string> wanted;
    for (const SourceField& field : fields) wanted.push_back(field.name);
    const std::vector<std::string> names = LayerFieldNames(
        wanted, {format.reservedNames, format.nameBytes,
                 [&storedText](const std::string& text) { return storedText.Encode(text); }, format.textEncoding});

    GdalLayer layer(path, format, layerName, srs, messages);
    for (std::size_t i = 0; i < fields.size(); ++i)
        layer.AddField(names[i], fields[i].kind, fields[i].width, fields[i].precision);
    for (const outputs::PointRow& row : rows) {
        std::vector<SourceValue> values;
        if (row.number < table.recordCount())
            values = table.Record(row.number);
        else
            values.resize(table.fields().size());  // nulls
        storedText.Check(values, names, row.number);
        values.insert(values.end(), {std::int64_t{row.number}, std::int64_t{row.parts}, row.spanWidth});
        layer.Write(values, row.found ? std::optional<Point>(Point{row.x, row.y}) : std::nullopt);
    }
    layer.Close();
}

// The names of the output's files, in the order they are moved into place:
// the file GDAL was asked for last, so a shapefile's .shp comes after the
// .dbf and .shx it needs.
std::vector<std::string> FileNames(const std::string& layerName, const std::vector<std::string>& extensions) {
    std::vector<std::string> names;
    for (auto extension = extensions.rbegin(); extension != extensions.rend(); ++extension)
        names.push_back(layerName + "." + *extension);
    return names;
}

}  // namespace

outputs::OutputResult WriteLayer(const outputs::OutputRequest& request) {
    outputs::OutputResult result;
    const LayerFormat* format = FindLayerFormat(request.format);
    const std::filesystem::path base = outputs::PointsBase(request.shapePath);
    const std::string layerName = base.filename().string();
    const std::string fileName = layerName + "." + request.format;
    // GDAL speaks only through `messages` while the layer is written.
    GdalMessages messages;
    try {
        if (!format) throw LayerError("形式 " + request.format + " は書けません");
        SourceTable table(request.shapePath);
        const SpatialReference srs = ReadProjection(request.shapePath, messages);
        if (table.present()) NoteRecordCount(table.recordCount(), request.rows.size(), result.notes);
        if (!srs && format->name == "geojson")
            result.notes.push_back("座標系 (.prj) がないため、GeoJSON の座標は元の値のまま書きます");

        RegisterDrivers();
        StagingFolder staging(base.has_parent_path() ? base.parent_path().string() : ".", fileName);
        if (format->writtenInMemory) {
            const MemoryFile memory("/vsimem/" + staging.name() + "/" + fileName);
            WriteFeatures(memory.path(), *format, layerName, srs.get(), table, request.rows, messages);
            staging.Store(fileName, memory.bytes());
        } else {
            WriteFeatures(staging.PathOf(fileName), *format, layerName, srs.get(), table, request.rows, messages);
        }
        staging.MoveIntoPlace(FileNames(layerName, format->extensions), FileNames(layerName, format->staleExtensions));
    } catch (const LayerError& e) {
        result.error = "レイヤー " + fileName + " を書き込めません: " + e.what();
    }
    for (const std::string& warning : messages.warnings()) result.notes.push_back("GDAL: " + warning);
    return result;
}

}  // namespace kernmark::layer
