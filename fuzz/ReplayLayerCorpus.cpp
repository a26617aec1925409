// Runs fuzz inputs of the layer's reading (files, or every file in the
// folders named) through its harness in an ordinary build, for Valgrind,
// which also sees inside the uninstrumented shapelib, GDAL and ICU.
//
//   kernmark_fuzz_layer_replay FILE_OR_FOLDER...

#include "FuzzFiles.h"
#include "LayerCheck.h"

int main(int argc, char** argv) {
    return kernmark::fuzz::ReplayInputs({argv + 1, argv + argc}, kernmark::fuzz::CheckLayerInput);
}
