// kernmark-layer.so: the module kernmark-cli loads for --layer (and for
// --box-text's texts), linked with GDAL and ICU, which a run without either
// option therefore never loads.

#include "FieldTextsReading.h"
#include "WriteLayer.h"

KERNMARK_OUTPUT_MODULE(kernmark::layer::WriteLayer)

// --box-text reads its field here too, in the layer's encoding of the table.
extern "C" __attribute__((visibility("default"))) kernmark::outputs::FieldTexts KernmarkReadFieldTexts(
    const std::string& shapePath, const std::string& field, const std::string& encoding) {
    return kernmark::layer::ReadFieldTexts(shapePath, field, encoding);
}
