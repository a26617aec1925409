#include "MakeCenterTable.h"

#include <shapefil.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "CentreTable.h"
#include "RowPipeline.h"
#include "ShapeFileReader.h"
#include "StandardOutput.h"
#include "geometry/GridScaling.h"
#include "geometry/RunError.h"

namespace kernmark {

namespace {

bool IsAcceptedShapeType(int type) {
    switch (type) {
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_POLYGONM:
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_ARCM: return true;
        default: return false;
    }
}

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
    }

    std::string x, y, clearance;
};

}  // namespace

void MakeCenterTable(const std::string& path, RunUserInterface& ui, const RunSettings& settings) {
    ShapeFile shp = OpenShapeFile(path);
    if (!shp) {
        const std::string line = "..cannot open " + path;
        WriteStandardOutputLine(line);
        throw FatalInputExit(1, line);
    }

    int shapeCount = 0;
    int shapeType = 0;
    double minBound[4];
    double maxBound[4];
    SHPGetInfo(shp.get(), &shapeCount, &shapeType, minBound, maxBound);

    // Everything the header alone can refuse is refused before the table is
    // created: a table of the same name beside a file of points (an exported
    // attribute table, say) is the user's, and stays as it was.
    if (!IsAcceptedShapeType(shapeType)) {
        const std::string line = "..cannot polygon data " + path;
        WriteStandardOutputLine(line);
        throw FatalInputExit(1, line);
    }

    // Only X and Y are put on the integer grid, so only their bounds choose
    // the factor; Z and M bounds often hold no-data markers such as -1e38.
    const double xyBounds[4] = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
    const double scaleFactor = ChooseScaleFactor(LargestAbsoluteBound(xyBounds, 4));
    const std::string caption = "ゲタ" + std::to_string(ScaleFactorAsInteger(scaleFactor));

    CentreTable table(CentreTable::PathFor(path), settings.placement, settings.unfinished);
    ui.SetScaleCaption(caption);
    table.WriteHeader();

    const bool polygons = shapeType == SHPT_POLYGON || shapeType == SHPT_POLYGONZ || shapeType == SHPT_POLYGONM;
    const int jobs = settings.placement == Placement::Table ? 1 : std::max(1, settings.jobs);
    std::vector<std::unique_ptr<Placer>> placers;
    for (int j = 0; j < jobs; ++j)
        placers.push_back(MakePlacer(settings.placement, settings.limits, polygons, scaleFactor));

    const int digits = ui.DigitsSetting();
    RowTexts texts;
    int done = 0;
    ui.Progress(0, shapeCount);
    PlaceShapes(shp.get(), shapeCount, placers, [&](const ShapeRow& row) {
        if (ui.CancelRequested()) throw RunCancelled();
        if (!row.found) ui.ShowFailureNotice(kNoCenterNotice, row.number);
        texts.Format(row, scaleFactor, digits);
        table.WriteRow(row, texts.x, texts.y, texts.clearance);
        ui.RowWritten(row, scaleFactor);
        ui.Progress(++done, shapeCount);
    });

    shp.reset();
    table.Close();
}

}  // namespace kernmark
