// kernmark-gdal-source: the shape sources GDAL opens, for kernmark-cli.
#include "GdalSource.h"

// Two symbols under their plain C names, visible outside the module so a loader can look them up:
// a build string, and an opener that passes its arguments straight to OpenGdalSource.
extern "C" __attribute__((visibility("default"))) const char KernmarkSourceModuleBuild[] = KERNMARK_MODULE_BUILD;
extern "C" __attribute__((visibility("default"))) kernmark::SourceOpening KernmarkOpenSource(const std::string& path,
                                                                                             const std::string& layer,
                                                                                             int threads) {
    return kernmark::layer::OpenGdalSource(path, layer, threads);
}
