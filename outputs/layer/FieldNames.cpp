/*
 * Finds a unique name for each wanted field by trying the name itself, then _1, _2 and so on,
 * until the case-folded form is not yet taken. Where the format limits the length, each try is
 * first cut to leave room for its suffix, measured in encoded bytes. Names are settled in order,
 * so a later one never changes an earlier one.
 */
#include "FieldNames.h"

#include <algorithm>

#include "LayerError.h"

namespace kernmark::layer {

namespace {

std::string FoldCase(std::string name) {
    // Only ASCII folds: bytes from 0x80 up belong to longer UTF-8 characters and stay as they are,
    // so É and é count as different.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return name;
}

std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The longest leading run of whole characters of `name` that encodes to at
// most `limit` bytes.
std::string Shortened(const std::string& name, std::size_t limit, const FieldNameRules& rules) {
    std::string kept;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < name.size();) {
        // The min keeps a character that is cut off at the end of the name from reaching past it.
        const std::size_t length = std::min(CharacterLength(static_cast<unsigned char>(name[i])), name.size() - i);
        const std::string character = name.substr(i, length);
        const std::optional<std::string> encoded = rules.encode(character);
        if (!encoded)
            throw LayerError("フィールド名「" + name + "」は " + rules.encodingName + " で表せない文字を含みます");
        if (bytes + encoded->size() > limit) break;
        bytes += encoded->size();
        kept += character;
        i += length;
    }
    return kept;
}

}  // namespace

std::vector<std::string> LayerFieldNames(const std::vector<std::string>& wanted, const FieldNameRules& rules) {
    std::vector<std::string> taken;
    for (const std::string& name : rules.reserved) taken.push_back(FoldCase(name));
    std::vector<std::string> names;
    for (const std::string& name : wanted) {
        for (int n = 0;; ++n) {
            // Appended piece by piece: GCC 12 warns (-Wrestrict, a false alarm
            // in libstdc++'s string::replace) on "_" + std::to_string(n).
            std::string suffix;
            if (n > 0) suffix.append(1, '_').append(std::to_string(n));
            std::string candidate = name;
            // A second 市区町村名 (10 bytes in CP932) has 10 - 2 = 8 bytes left beside "_1", giving
            // 市区町村_1. The inner min keeps the unsigned subtraction from wrapping.
            if (rules.maxBytes > 0)
                candidate = Shortened(name, rules.maxBytes - std::min(suffix.size(), rules.maxBytes), rules);
            candidate += suffix;
            // An empty name gets no entry at n = 0; the next round makes it "_1".
            if (candidate.empty()) continue;
            const std::string folded = FoldCase(candidate);
            if (std::find(taken.begin(), taken.end(), folded) != taken.end()) continue;
            taken.push_back(folded);
            names.push_back(candidate);
            break;
        }
    }
    return names;
}

}  // namespace kernmark::layer
