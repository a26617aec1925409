#pragma once
// The picture beside the table: kernmark-picture's PNG of the large file
// against the conversion of the same file, as the module is called by
// kernmark-cli --picture png (reading the shapes, drawing, encoding,
// writing the file).

#include <string>

namespace kernmark::bench {

// `rounds` rounds in rotating order, medians, the ratio and its goal; the
// module is loaded from `modulePath` only now, after every other figure,
// so that its libraries are in no other measurement. Then the two as whole
// processes, kernmark-cli with and without --picture png, `pairs` pairs.
void TimePicture(const std::string& shpPath, int rounds, int pairs);

}  // namespace kernmark::bench
