#pragma once

#include <stdexcept>
#include <string>

namespace kernmark::layer {

// A layer that cannot be written; what() is the reason, in the user's words.
class LayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the project's words for a file error, with the name of the file.
[[noreturn]] void RaiseFileError(const std::string& path, int errnoValue);

}  // namespace kernmark::layer
