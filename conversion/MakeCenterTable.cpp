#include "MakeCenterTable.h"

#include <shapefil.h>

#include <cstdint>
#include <memory>

#include "CentreTable.h"
#include "FeedShape.h"
#include "InsidePoint.h"
#include "LabelRows.h"
#include "ShapeFileReader.h"
#include "ShapeObject.h"
#include "StandardOutput.h"
#include "geometry/Finder.h"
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

// The rows, shape by shape, under one set of limits.
template <typename Limits>
void WriteRows(SHPHandle shp, int shapeCount, double scaleFactor, RunUserInterface& ui, CentreTable& table) {
    // A run starts from a clean slate, so a shape without a point reads the
    // same whichever run came before it in this process. The finder's lists
    // serve every shape of the run (68 kB under the fixed limits, so not on
    // the stack; the lifted ones grow to the largest shape and stay).
    const auto finder = std::make_unique<Finder<Limits>>();
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string xText;
    std::string yText;
    for (int k = 0; k < shapeCount; ++k) {
        int parts;
        {
            const Shape shape = ReadShape(shp, k);
            parts = FeedShape(*finder, *shape, scaleFactor);
        }
        const bool found = FindInsidePoint(*finder, X, Y);
        if (!found) ui.ShowFailureNotice(kNoCenterNotice, k);

        const int digits = ui.DigitsSetting();
        FormatCoord(X, scaleFactor, digits, xText);
        FormatCoord(Y, scaleFactor, digits, yText);
        table.WriteRow(k, xText, yText, parts, finder->SpanWidth());
        ui.RowWritten({k, found, X, Y, parts, finder->SpanWidth()}, scaleFactor);
    }
}

}  // namespace

void MakeCenterTable(const std::string& path, RunUserInterface& ui, RunLimits limits, Placement placement) {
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

    CentreTable table(CentreTable::PathFor(path));
    ui.SetScaleCaption(caption);

    if (placement == Placement::Label) {
        table.WriteLabelHeader();
        const bool polygons = shapeType == SHPT_POLYGON || shapeType == SHPT_POLYGONZ || shapeType == SHPT_POLYGONM;
        if (limits == RunLimits::Lifted)
            WriteLabelRows<LiftedLimits>(shp.get(), shapeCount, polygons, scaleFactor, ui, table);
        else
            WriteLabelRows<FixedLimits>(shp.get(), shapeCount, polygons, scaleFactor, ui, table);
    } else {
        table.WriteHeader();
        if (limits == RunLimits::Lifted)
            WriteRows<LiftedLimits>(shp.get(), shapeCount, scaleFactor, ui, table);
        else
            WriteRows<FixedLimits>(shp.get(), shapeCount, scaleFactor, ui, table);
    }

    shp.reset();
    table.Close();
}

}  // namespace kernmark
