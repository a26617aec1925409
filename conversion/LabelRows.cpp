/*
 * Writes the label placement's table, one row per shape in file order. Each shape is first fed to
 * the table's scan-line finder, which may stop the run, and only then gets its own point:
 * LabelFinder's for polygons, the middle of the longest part for lines. The result goes to the
 * table as text and then to the user interface as numbers.
 */
#include "LabelRows.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FeedShape.h"
#include "InsidePoint.h"
#include "MakeCenterTable.h"
#include "ShapeObject.h"
#include "ShapeParts.h"
#include "geometry/GridScaling.h"
#include "geometry/LabelFinder.h"
#include "geometry/LineMiddle.h"

namespace kernmark {

template <typename Limits>
void WriteLabelRows(SHPHandle shp, int shapeCount, bool polygons, double scaleFactor, RunUserInterface& ui,
                    CentreTable& table) {
    // The table's finder only raises the table's errors; its point is not used.
    const auto finder = std::make_unique<Finder<Limits>>();
    LabelFinder labels;
    std::vector<std::pair<int, int>> parts;
    std::string xText;
    std::string yText;
    std::string clearanceText;
    for (int k = 0; k < shapeCount; ++k) {
        ShapeResult row{k, false, 0, 0, 1, 0};
        std::optional<LabelPoint> label;
        // This block ends the shape's lifetime before its row is formatted and written, so what is
        // kept from it must be held outside.
        std::optional<MapPoint> middle;
        {
            const Shape shape = ReadShape(shp, k);
            row.parts = FeedShape(*finder, *shape, scaleFactor);
            std::int32_t X = 0;
            std::int32_t Y = 0;
            FindInsidePoint(*finder, X, Y);
            ShapeParts(*shape, parts);
            if (polygons) {
                FeedLabelRings(labels.Rings(), *shape, parts, scaleFactor);
                label = labels.Find();
            } else {
                middle = MiddleOfLongestPart(shape->padfX, shape->padfY, parts);
            }
        }
        row.found = label || middle;
        if (!row.found) ui.ShowFailureNotice(kNoCenterNotice, k);

        const int digits = ui.DigitsSetting();
        // The strings are reused from row to row; uncleared, a shape without a point would repeat
        // the previous shape's coordinates.
        xText.clear();
        yText.clear();
        clearanceText.clear();
        if (label) {
            row.x = label->x;
            row.y = label->y;
            row.spanWidth = label->stretchWidth;
            // Back from grid to map units: 195000000 at a factor of 1e8 gives 1.95.
            row.clearance = static_cast<double>(ExtendedQuotient(label->clearance, scaleFactor));
            FormatCoord(row.x, scaleFactor, digits, xText);
            FormatCoord(row.y, scaleFactor, digits, yText);
            FormatMapValue(row.clearance, digits, clearanceText);
        } else if (middle) {
            // These are map units already, so no scale factor is applied, and row.x and row.y stay
            // 0.
            row.mapX = middle->x;
            row.mapY = middle->y;
            FormatMapValue(row.mapX, digits, xText);
            FormatMapValue(row.mapY, digits, yText);
        }
        // A null width leaves leng_a empty; a line with a point passes its 0, which is written as
        // "0".
        table.WriteLabelRow(k, xText, yText, row.parts, row.found ? &row.spanWidth : nullptr, clearanceText);
        ui.RowWritten(row, scaleFactor);
    }
}

// The template's body is visible only here, so each limits type that callers use needs its
// instantiation.
template void WriteLabelRows<FixedLimits>(SHPHandle, int, bool, double, RunUserInterface&, CentreTable&);
template void WriteLabelRows<LiftedLimits>(SHPHandle, int, bool, double, RunUserInterface&, CentreTable&);

}  // namespace kernmark
