#include "MakeCenterTable.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "CentreTable.h"
#include "RowPipeline.h"
#include "StandardOutput.h"
#include "geometry/GridScaling.h"
#include "geometry/RunError.h"
#include "input/ShapelibSource.h"
#include "input/SourceModule.h"

namespace kernmark {

namespace {

// Each row's texts, formatted as the row is written.
class RowTexts {
public:
    // A setting outside 0..6 leaves a text as it was, which is then always
    // empty; a text is emptied only where the row has no value for it.
    void Format(const ShapeRow& row, double scaleFactor, int digits) {
        if (row.grid) {
            FormatCoord(row.grid->x, scaleFactor, digits, x);
            FormatCoord(row.grid->y, scaleFactor, digits, y);
        } else if (row.map) {
            FormatMapValue(row.map->x, digits, x);
            FormatMapValue(row.map->y, digits, y);
        } else {
            x.clear();
            y.clear();
        }
        if (row.clearance)
            FormatMapValue(*row.clearance, digits, clearance);
        else
            clearance.clear();
        if (row.boxWidth && row.boxHeight) {
            FormatMapValue(*row.boxWidth, digits, boxWidth);
            FormatMapValue(*row.boxHeight, digits, boxHeight);
        } else {
            boxWidth.clear();
            boxHeight.clear();
        }
    }

    std::string x, y, clearance, boxWidth, boxHeight;
};

}  // namespace

void MakeCenterTable(const std::string& path, RunUserInterface& ui, const RunSettings& settings) {
    // A path GDAL's reader is for is never handed to shapelib, which would
    // swap its extension and convert the shapefile of that name instead.
    std::unique_ptr<ShapeSource> source = GoesToGdal(path) ? nullptr : OpenShapelibSource(path);
    MakeCenterTable(path, source.get(), CentreTable::PathFor(path), ui, settings);
}

void MakeCenterTable(const std::string& path, ShapeSource* source, const std::string& tablePath, RunUserInterface& ui,
                     const RunSettings& settings) {
    if (!source) {
        const std::string line = "..cannot open " + path;
        WriteStandardOutputLine(line);
        throw FatalInputExit(1, line);
    }

    // Everything the header alone can refuse is refused before the table is
    // created: a table of the same name beside a file of points (an exported
    // attribute table, say) is the user's, and stays as it was.
    if (source->Kind() == ShapeKind::Other) {
        const std::string line = "..cannot polygon data " + path;
        WriteStandardOutputLine(line);
        throw FatalInputExit(1, line);
    }

    const SourceBounds bounds = source->Bounds();
    const double xyBounds[4] = {bounds.minX, bounds.minY, bounds.maxX, bounds.maxY};
    const double scaleFactor = ChooseScaleFactor(LargestAbsoluteBound(xyBounds, 4));
    const std::string caption = "ゲタ" + std::to_string(ScaleFactorAsInteger(scaleFactor));

    // Sizes are on the ground only where the source says it is longitude
    // and latitude; the table placement gives none, and says nothing of them.
    const bool ground = settings.placement != Placement::Table &&
                        MeasuresOnGround(settings.measure, source->Geographic());
    CentreTable table(tablePath, settings.placement, settings.unfinished);
    if (settings.placement != Placement::Table) ui.SetSizeUnit(ground ? SizeUnit::GroundMetres : SizeUnit::FileUnits);
    if (settings.groups) table.AddGroupColumn(settings.groups->Field());
    ui.SetScaleCaption(caption);
    table.WriteHeader();

    const bool polygons = source->Kind() == ShapeKind::Polygons;
    const int shapeCount = source->Count();
    const int jobs = settings.placement == Placement::Table ? 1 : std::max(1, settings.jobs);
    std::vector<std::unique_ptr<Placer>> placers;
    for (int j = 0; j < jobs; ++j)
        placers.push_back(MakePlacer(settings.placement, settings.limits, polygons, scaleFactor, ground, settings.boxes));

    const int digits = ui.DigitsSetting();
    RowTexts texts;
    int done = 0;
    ui.Progress(0, shapeCount);
    if (!settings.groups) {
        PlaceShapes(*source, placers, [&](const ShapeRow& row) {
            if (ui.CancelRequested()) throw RunCancelled();
            if (!row.found) ui.ShowFailureNotice(kNoCenterNotice, row.number);
            texts.Format(row, scaleFactor, digits);
            table.WriteRow(row, texts.x, texts.y, texts.clearance, texts.boxWidth, texts.boxHeight);
            ui.RowWritten(row, scaleFactor);
            ui.Progress(++done, shapeCount);
        });
    } else {
        // A loop of its own, so that a table without groups asks nothing of
        // them row by row.
        PlaceShapes(*source, placers, [&](const ShapeRow& row) {
            if (ui.CancelRequested()) throw RunCancelled();
            if (!row.found) ui.ShowFailureNotice(kNoCenterNotice, row.number);
            texts.Format(row, scaleFactor, digits);
            table.WriteRow(row, texts.x, texts.y, texts.clearance, texts.boxWidth, texts.boxHeight,
                           settings.groups->Value(row.number));
            ui.RowWritten(row, scaleFactor);
            ui.Progress(++done, shapeCount);
        });
    }

    table.Close();
}

}  // namespace kernmark
