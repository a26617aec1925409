#pragma once
// What kernmark-cli asks of the module that groups a source's features for
// --group-by (kernmark-group.so, in the layer's package): the attributes
// are read in the source's encoding, which the layer's code decides with
// ICU, and through GDAL for the sources GDAL opens, so neither comes into
// the main package. Module and program come from one build, so C++ types
// cross between them; the build stamp refuses a module of another.

#include <optional>
#include <string>
#include <vector>

#include "GroupIndex.h"

namespace kernmark {

struct GroupIndexing {
    std::optional<GroupIndex> index;  // none on an error
    // The file's own error (a field not there, a table that cannot be
    // read), for the user; the next file is tried.
    std::string error;
    // Lines for standard error after the file's name (an encoding judged
    // from the text).
    std::vector<std::string> notes;
};

struct GroupRequest {
    std::string path;      // the source as given
    bool throughGdal;      // GoesToGdal(path); else a shapefile, whose .dbf is read
    std::string layer;     // --input-layer, "" when not given
    std::string field;     // --group-by
    std::string encoding;  // --encoding, "" when not given (a shapefile's .dbf)
};

using IndexGroupsFunction = GroupIndexing (*)(const GroupRequest& request);
inline constexpr const char* kIndexGroupsSymbol = "KernmarkIndexGroups";
inline constexpr const char* kGroupBuildSymbol = "KernmarkGroupModuleBuild";

}  // namespace kernmark
