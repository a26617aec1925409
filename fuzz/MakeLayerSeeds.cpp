// Writes the fuzzing seeds of the layer's reading into the folder named on
// the command line, one file per seed.
//
//   kernmark_fuzz_layer_seeds FOLDER

#include <cstdio>

#include "FuzzFiles.h"
#include "LayerSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 64;
    }
    return kernmark::fuzz::WriteSeeds(kernmark::fuzz::MakeLayerSeeds(), argv[1]);
}
