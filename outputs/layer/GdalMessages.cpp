#include "GdalMessages.h"

#include <algorithm>

namespace kernmark::layer {

GdalMessages::GdalMessages() { CPLPushErrorHandlerEx(&GdalMessages::Keep, this); }

GdalMessages::~GdalMessages() { CPLPopErrorHandler(); }

void CPL_STDCALL GdalMessages::Keep(CPLErr level, CPLErrorNum /*number*/, const char* message) {
    auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
    const std::string text = message ? message : "";
    if (level == CE_Failure || level == CE_Fatal) {
        if (self->failure_.empty()) self->failure_ = text.empty() ? "?" : text;
    } else if (level == CE_Warning) {
        if (std::find(self->warnings_.begin(), self->warnings_.end(), text) == self->warnings_.end())
            self->warnings_.push_back(text);
    }
    // Debug messages (CPL_DEBUG=ON) are dropped.
}

}  // namespace kernmark::layer
