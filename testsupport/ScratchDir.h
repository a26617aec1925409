#pragma once

#include <string>
#include <vector>

#include "conversion/RunUserInterface.h"

namespace kernmark::testing {

// A private folder under $TMPDIR, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Records what a run asked of the user interface.
class RecordingUi : public RunUserInterface {
public:
    explicit RecordingUi(int digits = 3) : digits(digits) {}
    void SetScaleCaption(const std::string& caption) override { captions.push_back(caption); }
    void ShowFailureNotice(const std::string& text, int shapeNumber) override {
        noticeText = text;
        noticeShapes.push_back(shapeNumber);
    }
    int DigitsSetting() override { return digits; }
    void RowWritten(const ShapeResult& row, double scaleFactor) override {
        rows.push_back(row);
        rowScaleFactors.push_back(scaleFactor);
    }

    int digits;
    std::vector<ShapeResult> rows;
    std::vector<double> rowScaleFactors;
    std::vector<std::string> captions;
    std::string noticeText;
    std::vector<int> noticeShapes;
};

}  // namespace kernmark::testing
