#pragma once
// The names of a layer's fields: the source's own, then ours. A format
// compares names without regard to case (SQLite, dBase), so a name that
// matches a reserved column or an earlier field that way gets the first
// free suffix "_1", "_2", ...; a source field keeps its values whatever it
// is called.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kernmark::layer {

struct FieldNameRules {
    // The format's own columns, such as GeoPackage's "fid".
    std::vector<std::string> reserved;
    // The most bytes a name may take once `encode`d (a shapefile's 10); 0
    // for no limit. A name is shortened between characters, never inside one.
    std::size_t maxBytes = 0;
    std::function<std::optional<std::string>(const std::string&)> encode;
    std::string encodingName;  // for the message when `encode` fails
};

// One name per wanted name (UTF-8), in order. LayerError for a name that
// the format's encoding cannot hold.
std::vector<std::string> LayerFieldNames(const std::vector<std::string>& wanted, const FieldNameRules& rules);

}  // namespace kernmark::layer
