#pragma once

#include <string>

#include "geometry/RunError.h"

namespace kernmark::testing {

// The message of the RunError that f() raises, or "(no error)".
template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace kernmark::testing
