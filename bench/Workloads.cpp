/*
 * Runs the bench's jobs inside the calling process: the full conversion, behind a user interface
 * that shows nothing, and plain shapelib loops over the same file. ConvertQuietly passes
 * MakeCenterTable a QuietUi and returns what it gathered, so failure notices come back as a count.
 * The reading functions throw instead when the file or a shape cannot be read.
 */
#include "Workloads.h"

#include <shapefil.h>

#include <algorithm>
#include <stdexcept>

#include "conversion/MakeCenterTable.h"
#include "conversion/RunUserInterface.h"
#include "input/ShapeFileReader.h"

namespace kernmark::bench {

namespace {

class QuietUi : public RunUserInterface {
public:
    // A later caption replaces an earlier one, so the outcome holds the last one set.
    void SetScaleCaption(const std::string& caption) override { outcome.caption = caption; }
    void ShowFailureNotice(const std::string&, int) override { ++outcome.failureNotices; }
    int DigitsSetting() override { return 3; }

    ConversionOutcome outcome;
};

}  // namespace

ConversionOutcome ConvertQuietly(const std::string& shpPath, Placement placement, RunLimits limits, int jobs) {
    QuietUi ui;
    MakeCenterTable(shpPath, ui, RunSettings{limits, placement, jobs});
    return ui.outcome;
}

int ShapeCountOf(SHPHandle h) {
    int count = 0;
    int type = 0;
    double minBound[4];
    double maxBound[4];
    SHPGetInfo(h, &count, &type, minBound, maxBound);
    return count;
}

void OpenAndClose(const std::string& shpPath) {
    SHPHandle h = SHPOpen(shpPath.c_str(), "rb");
    if (!h) throw std::runtime_error("cannot open " + shpPath);
    SHPClose(h);
}

long long ReadEveryShape(const std::string& shpPath, Reader reader) {
    // Both ways of opening end in the same ShapeFile type, so the loop below is identical for
    // either reader.
    const ShapeFile h = reader == Reader::Shapelib ? ShapeFile(SHPOpen(shpPath.c_str(), "rb")) : OpenShapeFile(shpPath);
    if (!h) throw std::runtime_error("cannot open " + shpPath);
    const int count = ShapeCountOf(h.get());
    long long vertices = 0;
    for (int k = 0; k < count; ++k) {
        SHPObject* shape = SHPReadObject(h.get(), k);
        if (!shape) throw std::runtime_error("cannot read shape " + std::to_string(k));
        vertices += shape->nVertices;
        // SHPReadObject allocates each shape anew; releasing it here keeps only one in memory at a
        // time.
        SHPDestroyObject(shape);
    }
    return vertices;
}

}  // namespace kernmark::bench
