#pragma once
// What a conversion run needs from whoever started it. The window, the
// command-line tool and the tests each provide their own. Every call comes
// from the thread that started the run, in shape order, whatever number of
// threads place the shapes.

#include <string>

#include "ShapeRow.h"

namespace kernmark {

// What a run's sizes (a label's clearance) are measured in.
enum class SizeUnit {
    FileUnits,     // the file's own coordinates' units, degrees included
    GroundMetres,  // metres on the ground, for a file in longitude and latitude
};

class RunUserInterface {
public:
    virtual ~RunUserInterface() = default;

    // Under a placement that gives sizes, once, just before the scale
    // caption: what they are measured in.
    virtual void SetSizeUnit(SizeUnit /*unit*/) {}

    // Shows the chosen scale factor, e.g. "ゲタ10000000".
    virtual void SetScaleCaption(const std::string& caption) = 0;

    // Tells the user that no inside point was found for a shape and waits
    // until it has been acknowledged; the run then goes on.
    virtual void ShowFailureNotice(const std::string& text, int shapeNumber) = 0;

    // Decimals for coordinates: 0..6, anything else means "none chosen".
    // Asked once, when the run starts.
    virtual int DigitsSetting() = 0;

    // After each row has been written, for a caller that keeps the points
    // (a layer, a picture). Keeping nothing costs a run nothing more.
    virtual void RowWritten(const ShapeRow& /*row*/, double /*scaleFactor*/) {}

    // Once with 0 done when the rows start, then after each row: `done` of
    // `total` shapes are in the table.
    virtual void Progress(int /*done*/, int /*total*/) {}

    // Asked before each shape's row; true stops the run (RunCancelled) and
    // leaves the table as it was before the run.
    virtual bool CancelRequested() { return false; }
};

}  // namespace kernmark
