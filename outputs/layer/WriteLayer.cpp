/*
 * Turns an output request into a point layer on disk, with attributes, coordinate system and notes
 * for the user. WriteLayer opens the attribute table, through GDAL or from the files beside the
 * shapes, plans the fields, and has WriteFeatures fill a dataset in a staging folder or in GDAL's
 * memory. The finished files are moved into place last, so a failure before that leaves the final
 * folder's files untouched. A LayerError from any of these steps ends up as text in the result's
 * error.
 */
#include "WriteLayer.h"

#include <cpl_vsi.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "CodePage.h"
#include "DbaseLogicalFields.h"
#include "GdalAttributes.h"
#include "GdalLayer.h"
#include "GdalMessages.h"
#include "LayerError.h"
#include "LayerFormat.h"
#include "LayerPlan.h"
#include "SourceProjection.h"
#include "SourceTable.h"
#include "StagingFolder.h"
#include "input/SourceModule.h"
#include "outputs/PointsPath.h"

namespace kernmark::layer {

namespace {

// A file in GDAL's memory file system (/vsimem), removed with this object.
class MemoryFile {
public:
    // Only remembers the path; the file itself comes into being when something writes to it.
    explicit MemoryFile(std::string path) : path_(std::move(path)) {}
    ~MemoryFile() { VSIUnlink(path_.c_str()); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return path_; }
    // The view points into GDAL's own buffer: FALSE leaves ownership with the memory file, so the
    // view must not outlive this object. It is empty when there is no such file.
    std::string_view bytes() const {
        vsi_l_offset length = 0;
        const GByte* data = VSIGetMemFileBuffer(path_.c_str(), &length, FALSE);
        return data ? std::string_view(reinterpret_cast<const char*>(data), length) : std::string_view();
    }

private:
    std::string path_;
};

void RegisterDrivers() {
    // A static local is initialized once, so later calls register nothing again.
    static const bool registered = (GDALAllRegister(), true);
    (void)registered;
}

// One line when the table and the shapes do not pair up; true when they do not.
bool NoteRecordCount(int records, std::size_t shapes, std::vector<std::string>& notes) {
    if (records == static_cast<int>(shapes)) return false;
    const std::string counts = "属性表のレコードは " + std::to_string(records) + " 件、図形は " +
                               std::to_string(shapes) + " 個です";
    // With 3 records and 5 shapes the note names shape 3, the first without a record when shapes
    // are counted from 0.
    if (records < static_cast<int>(shapes))
        notes.push_back(counts + ": 図形 " + std::to_string(records) + " からは属性が空です");
    else
        notes.push_back(counts + ": 図形のないレコードはレイヤーに入りません");
    return true;
}

// The layer's fields and features, into the new dataset at `path`.
void WriteFeatures(const std::string& path, const LayerFormat& format, const std::string& layerName,
                   const OGRSpatialReference* srs, AttributeTable& table, const LayerPlan& plan,
                   const outputs::OutputRequest& request, const GdalMessages& messages) {
    std::vector<std::string> options;
    if (format.dBase) options.push_back("ENCODING=" + CpgTextOf(plan.textEncoding));
    GdalLayer layer(path, format, layerName, srs, options, messages);
    // All fields are added before the first feature is written, in the plan's order, on which
    // LogicalFields relies for its positions.
    for (const LayerField& field : plan.fields) layer.AddField(field.name, field.kind, field.width, field.precision);
    // A row whose point was not found is still written, with its attributes but no geometry.
    for (const outputs::PointRow& row : request.rows)
        layer.Write(PlannedValues(table, plan, row, request.placement),
                    row.found ? std::optional<Point>(Point{row.x, row.y}) : std::nullopt);
    // The caller reads, patches or moves the files as soon as this returns, so the dataset has to
    // be closed by then.
    layer.Close();
}

// Gives positions in the plan, counted from 0: text, Boolean, integer, Boolean yields 1 and 3.
std::vector<int> LogicalFields(const LayerPlan& plan) {
    std::vector<int> fields;
    for (std::size_t i = 0; i < plan.fields.size(); ++i)
        if (plan.fields[i].kind == FieldKind::Boolean) fields.push_back(static_cast<int>(i));
    return fields;
}

// The names of the output's files, in the order they are moved into place:
// the file GDAL was asked for last, so a shapefile's .shp comes after the
// .dbf and .shx it needs.
std::vector<std::string> FileNames(const std::string& layerName, const std::vector<std::string>& extensions) {
    // Extensions listed as shp, shx, dbf come out as dbf, shx, shp.
    std::vector<std::string> names;
    for (auto extension = extensions.rbegin(); extension != extensions.rend(); ++extension)
        names.push_back(layerName + "." + *extension);
    return names;
}

}  // namespace

outputs::OutputResult WriteLayer(const outputs::OutputRequest& request) {
    outputs::OutputResult result;
    // May be null for an unknown format; that is checked inside the try so that it is reported
    // like any other failure.
    const LayerFormat* format = FindLayerFormat(request.format);
    const std::filesystem::path base = outputs::PointsBase(request.shapePath, request.outputFolder, request.sourceLayer);
    const std::string layerName = base.filename().string();
    const std::string fileName = layerName + "." + request.format;
    // GDAL speaks only through `messages` while the layer is written.
    GdalMessages messages;
    try {
        if (!format) throw LayerError("形式 " + request.format + " は書けません");
        // A source read through GDAL carries its own fields and coordinate
        // system; a shapefile has them beside it, in its .dbf and .prj, also
        // when its shapes come grouped.
        const bool throughGdal = GoesToGdal(request.shapePath);
        std::unique_ptr<AttributeTable> table;
        SpatialReference srs;
        if (throughGdal) {
            auto attributes = std::make_unique<GdalAttributes>(request.shapePath, request.sourceLayer);
            // Read before the move below, which leaves `attributes` null.
            srs = attributes->Projection();
            table = std::move(attributes);
        } else {
            table = std::make_unique<SourceTable>(request.shapePath, request.encoding);
            if (table->present() && table->encoding().guessed()) {
                // With a callback the user hears of the guess before the writing starts; without
                // one it waits among the result's notes.
                if (request.noteNow)
                    request.noteNow(GuessNote(table->encoding()));
                else
                    result.notes.push_back(GuessNote(table->encoding()));
            }
            srs = ReadProjection(request.shapePath, messages);
        }
        // A negative groupedFeatures means the shapes are not grouped, and the rows are counted
        // instead. A mismatch marks the result incomplete but does not stop the writing.
        if (table->present())
            result.incomplete = NoteRecordCount(
                table->recordCount(),
                request.groupedFeatures >= 0 ? static_cast<std::size_t>(request.groupedFeatures) : request.rows.size(),
                result.notes);
        if (!srs && format->name == "geojson")
            result.notes.push_back(throughGdal ? "座標系がないため、GeoJSON の座標は元の値のまま書きます"
                                                  : "座標系 (.prj) がないため、GeoJSON の座標は元の値のまま書きます");

        RegisterDrivers();
        // Planned before the staging folder is made, so a plan that fails creates nothing on disk.
        const LayerPlan plan = PlanLayer(*format, *table, request.rows, request.placement);

        // A base without a parent needs ".", since an empty folder name would put the staging
        // folder in the root directory.
        StagingFolder staging(base.has_parent_path() ? base.parent_path().string() : ".", fileName, request.unfinished);
        if (format->writtenInMemory) {
            const MemoryFile memory("/vsimem/" + staging.name() + "/" + fileName);
            WriteFeatures(memory.path(), *format, layerName, srs.get(), *table, plan, request, messages);
            // The bytes must be stored inside this block, as `memory` deletes its file at the end
            // of it.
            staging.Store(fileName, memory.bytes());
        } else {
            WriteFeatures(staging.PathOf(fileName), *format, layerName, srs.get(), *table, plan, request, messages);
        }
        // Done after GDAL has closed the .dbf and before the move, so a reader of the final folder
        // does not meet an unmarked table.
        if (format->dBase) MarkLogicalFields(staging.PathOf(layerName + ".dbf"), LogicalFields(plan));
        staging.MoveIntoPlace(FileNames(layerName, format->extensions), FileNames(layerName, format->staleExtensions));
        // The plan's notes are added only once the files are in place; notes made earlier stay in
        // the result even when an error follows.
        result.notes.insert(result.notes.end(), plan.notes.begin(), plan.notes.end());
    } catch (const LayerError& e) {
        result.error = "レイヤー " + fileName + " を書き込めません: " + e.what();
    }
    return result;
}

}  // namespace kernmark::layer
