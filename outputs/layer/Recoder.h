#pragma once
// Converts text between two encodings through iconv, refusing rather than
// replacing: a value that does not convert whole is reported, never
// changed, so no character is ever lost on the way.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace kernmark::layer {

class Recoder {
public:
    // False from usable() when iconv knows either name not.
    Recoder(const std::string& to, const std::string& from);
    ~Recoder();
    Recoder(const Recoder&) = delete;
    Recoder& operator=(const Recoder&) = delete;

    bool usable() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    // Null when some byte sequence of `text` has no counterpart in the
    // target encoding, or is not a character of the source encoding.
    std::optional<std::string> Convert(std::string_view text);

private:
    iconv_t converter_;
};

}  // namespace kernmark::layer
