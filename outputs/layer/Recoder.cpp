/*
 * Runs a whole value through iconv in a buffer that grows as needed, giving up at the first
 * sequence that does not convert. A failed iconv_open stays in converter_, so usable() guards both
 * converting and closing.
 */
#include "Recoder.h"

#include <cerrno>

namespace kernmark::layer {

Recoder::Recoder(const std::string& to, const std::string& from) : converter_(::iconv_open(to.c_str(), from.c_str())) {}

Recoder::~Recoder() {
    if (usable()) ::iconv_close(converter_);
}

std::optional<std::string> Recoder::Convert(std::string_view text) {
    if (!usable()) return std::nullopt;
    ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each value
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t done = 0;
    while (inLeft > 0) {
        // Computed again on each pass, since the resize below may move the buffer; iconv itself
        // has advanced in and inLeft, so work resumes where it stopped.
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t result = ::iconv(converter_, &in, &inLeft, &outPtr, &outLeft);
        done = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) continue;
        if (errno != E2BIG) return std::nullopt;  // EILSEQ, or EINVAL: a character cut off at the end
        out.resize(out.size() * 2);
    }
    out.resize(done);
    return out;
}

}  // namespace kernmark::layer
