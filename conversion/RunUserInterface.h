#pragma once
// What a conversion run needs from whoever started it. The window, the
// command-line tool and the tests each provide their own.

#include <string>

namespace kernmark {

class RunUserInterface {
public:
    virtual ~RunUserInterface() = default;

    // Shows the chosen scale factor, e.g. "ゲタ10000000".
    virtual void SetScaleCaption(const std::string& caption) = 0;

    // Tells the user that no inside point was found for a shape and waits
    // until it has been acknowledged; the run then goes on.
    virtual void ShowFailureNotice(const std::string& text, int shapeNumber) = 0;

    // Decimals for coordinates: 0..6, anything else means "none chosen".
    virtual int DigitsSetting() = 0;
};

}  // namespace kernmark
