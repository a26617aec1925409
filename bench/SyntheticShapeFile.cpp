#include "SyntheticShapeFile.h"

#include <shapefil.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>

namespace kernmark::bench {

namespace {

constexpr int kOuterWithHole = 48;
constexpr int kHole = kVerticesPerShape - kOuterWithHole;

// Uniform in [lo, hi) from the top 53 bits: the same on every library,
// unlike std::uniform_real_distribution.
double Uniform(std::mt19937_64& rng, double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
}

struct Builder {
    std::array<double, kVerticesPerShape> x{}, y{};
    int n = 0;

    // A closed ring of `count` vertices (the last repeats the first) around
    // (cx, cy), each corner at its own radius in [rMin, rMax). Clockwise for
    // an outer ring, counter-clockwise for a hole, as shapefiles store them.
    void AddRing(std::mt19937_64& rng, int count, double cx, double cy, double rMin, double rMax, bool clockwise) {
        const int first = n;
        const int corners = count - 1;
        for (int i = 0; i < corners; ++i) {
            const double turn = 2 * std::numbers::pi * i / corners;
            const double angle = clockwise ? -turn : turn;
            const double r = Uniform(rng, rMin, rMax);
            x[n] = cx + r * std::cos(angle);
            y[n] = cy + r * std::sin(angle);
            ++n;
        }
        x[n] = x[first];
        y[n] = y[first];
        ++n;
    }
};

struct HandleCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};

}  // namespace

void WriteSyntheticShapeFile(const std::string& base, int shapeCount, std::uint64_t seed) {
    std::unique_ptr<SHPInfo, HandleCloser> h(SHPCreate(base.c_str(), SHPT_POLYGON));
    if (!h) throw std::runtime_error("cannot create " + base + ".shp");

    std::mt19937_64 rng(seed);
    Builder b;
    for (int k = 0; k < shapeCount; ++k) {
        const double r = Uniform(rng, 0.005, 0.05);
        const double cx = Uniform(rng, 122 + r, 154 - r);
        const double cy = Uniform(rng, 20 + r, 46 - r);
        const bool withHole = k % 2 == 1;
        b.n = 0;
        std::array<int, 2> starts{0, 0};
        int parts = 1;
        if (withHole) {
            b.AddRing(rng, kOuterWithHole, cx, cy, 0.7 * r, r, true);
            starts[1] = b.n;
            parts = 2;
            b.AddRing(rng, kHole, cx, cy, 0.25 * r, 0.35 * r, false);
        } else {
            b.AddRing(rng, kVerticesPerShape, cx, cy, 0.7 * r, r, true);
        }
        SHPObject* obj = SHPCreateObject(SHPT_POLYGON, -1, parts, starts.data(), nullptr, b.n, b.x.data(), b.y.data(),
                                         nullptr, nullptr);
        if (!obj) throw std::runtime_error("SHPCreateObject failed");
        const int written = SHPWriteObject(h.get(), -1, obj);
        SHPDestroyObject(obj);
        if (written < 0) throw std::runtime_error("cannot write shape " + std::to_string(k) + " to " + base);
    }
}

}  // namespace kernmark::bench
