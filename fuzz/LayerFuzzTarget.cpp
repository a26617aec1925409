// libFuzzer entry for the layer's reading of a source's attribute table,
// .cpg and .prj: every input becomes those files in a private folder and
// is read as --layer reads them, twice. Our own errors are ordinary
// outcomes; a crash, a sanitizer report, a leak, a hang or a reading that
// breaks the layer's rules (LayerCheck.h) is a finding.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "LayerCheck.h"

namespace {

// The inputs' folder, made before the first input.
std::string Folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Folder = kernmark::fuzz::MakeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = kernmark::fuzz::CheckLayerInput(Folder, data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "kernmark layer fuzz finding: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
