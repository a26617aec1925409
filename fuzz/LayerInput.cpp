/*
 * Turns fuzz bytes into a LayerInput and back. Decoding accepts input of any length: a missing
 * header byte reads as zero, and one offset, moved on by Take, passes over the .cpg, the .prj and
 * then the .dbf.
 */
#include "LayerInput.h"

#include <algorithm>

namespace kernmark::fuzz {

namespace {

// Indexed by the control byte's low two bits, so a new order would change what stored inputs mean.
constexpr const char* kEncodings[] = {"", "CP932", "CP1252", "UTF-8"};

// `length` bytes from `at` (fewer at the end), and `at` moved past them.
std::string Take(const std::uint8_t* data, std::size_t size, std::size_t& at, std::size_t length) {
    // The inner min keeps the subtraction from wrapping below zero.
    length = std::min(length, size - std::min(at, size));
    std::string bytes(reinterpret_cast<const char*>(data) + at, length);
    at += length;
    return bytes;
}

std::size_t Length(const std::uint8_t* data, std::size_t size, std::size_t at) {
    // A length missing either of its bytes counts as 0.
    if (at + 1 >= size) return 0;
    return static_cast<std::size_t>(data[at]) | (static_cast<std::size_t>(data[at + 1]) << 8);
}

void AppendLength(std::string& out, std::size_t length) {
    out += static_cast<char>(length & 0xff);
    out += static_cast<char>((length >> 8) & 0xff);
}

}  // namespace

LayerInput DecodeLayerInput(const std::uint8_t* data, std::size_t size) {
    LayerInput input;
    if (size == 0) return input;
    const std::uint8_t control = data[0];
    input.encoding = kEncodings[control & 0x3];
    input.shapes = size > 1 ? data[1] : 0;
    const std::size_t cpgLength = Length(data, size, 2);
    const std::size_t prjLength = Length(data, size, 4);
    std::size_t at = std::min<std::size_t>(6, size);
    // Both texts are taken even when their flag is clear, so the lengths alone decide where the
    // .dbf starts.
    const std::string cpg = Take(data, size, at, cpgLength);
    const std::string prj = Take(data, size, at, prjLength);
    if (control & 0x4) input.cpg = cpg;
    if (control & 0x8) input.prj = prj;
    input.dbf = Take(data, size, at, size);
    return input;
}

std::string EncodeLayerInput(const LayerInput& input) {
    std::uint8_t control = 0;
    // An encoding not in the list leaves 0, the same as none.
    for (std::uint8_t i = 0; i < 4; ++i)
        if (input.encoding == kEncodings[i]) control = i;
    if (input.cpg) control |= 0x4;
    if (input.prj) control |= 0x8;
    std::string out;
    out += static_cast<char>(control);
    out += static_cast<char>(std::clamp(input.shapes, 0, 255));
    const std::string cpg = input.cpg.value_or("");
    const std::string prj = input.prj.value_or("");
    AppendLength(out, cpg.size());
    AppendLength(out, prj.size());
    return out + cpg + prj + input.dbf;
}

}  // namespace kernmark::fuzz
