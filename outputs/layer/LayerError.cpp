/*
 * Turns an errno value into a LayerError whose text ends with the file's name in parentheses,
 * directories left out.
 */
#include "LayerError.h"

#include <filesystem>

#include "outputs/OutputFileError.h"

namespace kernmark::layer {

void RaiseFileError(const std::string& path, int errnoValue) {
    const std::string name = std::filesystem::path(path).filename().string();
    throw LayerError(outputs::OutputFileErrorMessage(errnoValue) + " (" + name + ")");
}

}  // namespace kernmark::layer
