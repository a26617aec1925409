// kernmark-layer.so: the module kernmark-cli loads for --layer, linked with
// GDAL, which a run without --layer therefore never loads.

#include "WriteLayer.h"

KERNMARK_OUTPUT_MODULE(kernmark::layer::WriteLayer)
