#pragma once
// Keeps GDAL's messages while a layer is written, instead of letting GDAL
// print them. A warning counts as a failure: GDAL warns where it writes
// something other than it was given (a value cut to its field, a character
// replaced), and every such case is checked for before GDAL is asked, so a
// warning means a layer that is not what the source holds. The first
// message becomes the reason in our own error line, shown after the file's
// name; none reaches the user otherwise.

#include <cpl_error.h>

#include <string>

namespace kernmark::layer {

class GdalMessages {
public:
    GdalMessages();  // in effect on this thread until destroyed
    ~GdalMessages();
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    // The first failure or warning GDAL reported; "" when none.
    const std::string& failure() const { return failure_; }
    // " (GDAL: failure)" to add to our own message; "" when there was none.
    std::string Reason() const { return failure_.empty() ? "" : " (GDAL: " + failure_ + ")"; }

private:
    static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum number, const char* message);

    std::string failure_;
};

}  // namespace kernmark::layer
