#pragma once
// What the tests of --layer share: running kernmark-cli as a user does, and
// reading what it wrote back through GDAL.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <string>
#include <vector>

#include "testsupport/RunProgram.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::layer::testing {

// kernmark-cli with `args`; a file it writes cannot grow past
// `fileSizeLimit` bytes when that is above 0.
kernmark::testing::ProgramResult RunCli(const std::vector<std::string>& args, long fileSizeLimit = 0);

// base.shp with `count` small squares in a row, no .dbf.
void WriteSquares(const std::string& base, int count);

// The rows of a table written with --digits 6: no, X, Y, iPart, leng_a.
std::vector<std::vector<std::string>> TableRows(const std::string& path);

// A dataset as GDAL reads it, with open options such as "ENCODING=CP932".
GDALDatasetUniquePtr OpenLayer(const std::string& path, const std::vector<std::string>& openOptions = {});
std::vector<OGRFeatureUniquePtr> Features(OGRLayer& layer);

}  // namespace kernmark::layer::testing
