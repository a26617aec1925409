/*
 * Maps an errno value to a file error code, then to the message a LayerError carries.
 */
#include "LayerError.h"

#include <filesystem>

#include "conversion/FileError.h"

namespace kernmark::layer {

void RaiseFileError(const std::string& path, int errnoValue) {
    // Folders are dropped: out/a.shp becomes a.shp.
    const std::string name = std::filesystem::path(path).filename().string();
    throw LayerError(FileErrorMessage(FileErrorCode(errnoValue)) + " (" + name + ")");
}

}  // namespace kernmark::layer
