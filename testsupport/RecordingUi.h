/*
 * Stands in for the user interface during a run, keeping the arguments of its calls in public
 * members for a test to read afterwards, and answering the digits question with the number given
 * at construction.
 */
#pragma once

#include <string>
#include <vector>

#include "conversion/RunUserInterface.h"

namespace kernmark::testing {

// Records what a run asked of the user interface.
class RecordingUi : public RunUserInterface {
public:
    explicit RecordingUi(int digitsSetting = 3) : digits(digitsSetting) {}
    void SetSizeUnit(SizeUnit unit) override { units.push_back(unit); }
    void SetScaleCaption(const std::string& caption) override { captions.push_back(caption); }
    void ShowFailureNotice(const std::string& text, int shapeNumber) override {
        // Only the latest text is kept, while the shape numbers add up.
        noticeText = text;
        noticeShapes.push_back(shapeNumber);
    }
    int DigitsSetting() override { return digits; }
    void RowWritten(const ShapeRow& row, double scaleFactor) override {
        rows.push_back(row);
        // Grows in step with rows, so the same index in both belongs to one call.
        rowScaleFactors.push_back(scaleFactor);
    }

    int digits;
    std::vector<ShapeRow> rows;
    std::vector<double> rowScaleFactors;
    std::vector<SizeUnit> units;
    std::vector<std::string> captions;
    std::string noticeText;
    std::vector<int> noticeShapes;
};

}  // namespace kernmark::testing
