#pragma once
// Keeps GDAL's messages while a layer is written, instead of letting GDAL
// print them: a failure becomes the reason of our own error, and a warning
// a note, both shown in the tool's way after the file's name.

#include <cpl_error.h>

#include <string>
#include <vector>

namespace kernmark::layer {

class GdalMessages {
public:
    GdalMessages();  // in effect on this thread until destroyed
    ~GdalMessages();
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    // The first failure GDAL reported; "" when none.
    const std::string& failure() const { return failure_; }
    // Each distinct warning, in order.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // " (GDAL: failure)" to add to our own message; "" when there was none.
    std::string Reason() const { return failure_.empty() ? "" : " (GDAL: " + failure_ + ")"; }

private:
    static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum number, const char* message);

    std::string failure_;
    std::vector<std::string> warnings_;
};

}  // namespace kernmark::layer
