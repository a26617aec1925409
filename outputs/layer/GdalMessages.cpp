/*
 * Installs itself as GDAL's error handler while it lives; handlers form a stack, so instances must
 * end in reverse order.
 */
#include "GdalMessages.h"

namespace kernmark::layer {

GdalMessages::GdalMessages() { CPLPushErrorHandlerEx(&GdalMessages::Keep, this); }

GdalMessages::~GdalMessages() { CPLPopErrorHandler(); }

void CPL_STDCALL GdalMessages::Keep(CPLErr level, CPLErrorNum /*number*/, const char* message) {
    auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
    // Debug messages (CPL_DEBUG=ON) are dropped.
    if (level != CE_Failure && level != CE_Fatal && level != CE_Warning) return;
    // A missing text becomes "?", since an empty failure_ means that nothing was reported.
    if (self->failure_.empty()) self->failure_ = message && *message ? message : "?";
}

}  // namespace kernmark::layer
