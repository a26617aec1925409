// kernmark-group: the index of --group-by's groups, for kernmark-cli.
#include "GroupIndexReader.h"

extern "C" __attribute__((visibility("default"))) const char KernmarkGroupModuleBuild[] = KERNMARK_MODULE_BUILD;
extern "C" __attribute__((visibility("default"))) kernmark::GroupIndexing KernmarkIndexGroups(
    const kernmark::GroupRequest& request) {
    return kernmark::layer::IndexGroups(request);
}
