#include "FewColours.h"

#include <array>
#include <cstdint>

namespace kernmark::picture {

namespace {

constexpr int kPaletteSize = 256;

// The colours of an image, up to one more than a palette holds, in an
// open-addressed table twice the palette's size.
class ColourSet {
public:
    ColourSet() { used_.fill(false); }

    // The colour's place in the palette, added if new; -1 once there are
    // more colours than a palette holds.
    int IndexOf(QRgb colour) {
        std::uint32_t slot = (colour * 2654435761u) >> 23;  // 9 bits: 512 slots
        while (used_[slot]) {
            if (slots_[slot] == colour) return indices_[slot];
            slot = (slot + 1) & (kSlots - 1);
        }
        if (colours_.size() == kPaletteSize) return -1;
        used_[slot] = true;
        slots_[slot] = colour;
        indices_[slot] = static_cast<int>(colours_.size());
        colours_.push_back(colour);
        return indices_[slot];
    }
    const QList<QRgb>& colours() const { return colours_; }

private:
    static constexpr std::uint32_t kSlots = 2 * kPaletteSize;
    std::array<QRgb, kSlots> slots_;
    std::array<int, kSlots> indices_;
    std::array<bool, kSlots> used_;
    QList<QRgb> colours_;
};

}  // namespace

QImage WithPaletteWhenFewColours(const QImage& image) {
    const QImage opaque = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage indexed(opaque.size(), QImage::Format_Indexed8);
    if (indexed.isNull()) return image;
    ColourSet colours;
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        uchar* to = indexed.scanLine(y);
        // Runs of one colour are the rule: look a colour up once a run.
        QRgb last = from[0];
        int index = colours.IndexOf(last);
        for (int x = 0; x < opaque.width(); ++x) {
            if (from[x] != last) {
                last = from[x];
                index = colours.IndexOf(last);
            }
            if (index < 0) return image;
            to[x] = static_cast<uchar>(index);
        }
    }
    indexed.setColorTable(colours.colours());
    return indexed;
}

}  // namespace kernmark::picture
