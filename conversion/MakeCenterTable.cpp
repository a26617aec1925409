#include "MakeCenterTable.h"

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "CentreTable.h"
#include "FeedShape.h"
#include "ShapeFileReader.h"
#include "StandardOutput.h"
#include "geometry/Finder.h"
#include "geometry/GridScaling.h"
#include "geometry/RunError.h"

namespace kernmark {

namespace {

struct ShapeDestroyer {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};
using Shape = std::unique_ptr<SHPObject, ShapeDestroyer>;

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

// After the middle line, these heights are tried in turn: pairs closing in
// from the top and bottom, then ever nearer the edges of the box.
constexpr std::array<double, 12> kRetryFractions = {
    0.75, 0.25, 0.8, 0.2, 0.6, 0.4, 0.8571428571428571, 0.14285714285714285, 0.99, 0.01, 0.999, 0.001};

template <typename Limits>
bool FindInsidePoint(Finder<Limits>& finder, std::int32_t& X, std::int32_t& Y) {
    if (finder.FindCenter(X, Y)) return true;
    for (double f : kRetryFractions)
        if (finder.FindCenterAt(X, Y, f)) return true;
    return false;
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
            Shape shape(SHPReadObject(shp, k));
            if (!shape) throw RunError("図形 " + std::to_string(k) + " を読み込めません");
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

void MakeCenterTable(const std::string& path, RunUserInterface& ui, RunLimits limits) {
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

    table.WriteHeader();

    if (limits == RunLimits::Lifted)
        WriteRows<LiftedLimits>(shp.get(), shapeCount, scaleFactor, ui, table);
    else
        WriteRows<FixedLimits>(shp.get(), shapeCount, scaleFactor, ui, table);

    shp.reset();
    table.Close();
}

}  // namespace kernmark
