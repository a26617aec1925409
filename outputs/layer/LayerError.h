#pragma once

#include <stdexcept>

namespace kernmark::layer {

// A layer that cannot be written; what() is the reason, in the user's words.
class LayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kernmark::layer
