#include "CountryLikeFile.h"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace kernmark::bench {

namespace {

// Uniform in [lo, hi) from the top 53 bits: the same on every library.
double Uniform(std::mt19937_64& rng, double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
}

// A coast as a radius over the angle: a sum of waves whose amplitude halves
// as their frequency doubles, down to a few vertices a wave, so the coast is
// ragged at every scale as a real one is. A radius over the angle never
// crosses itself, and the waves together stay within ±`rough` of 1, so the
// ring keeps between 1 - rough and 1 + rough of its radius.
class Coast {
public:
    Coast(std::mt19937_64& rng, int vertices, double rough) {
        double amplitude = 1;
        double sum = 0;
        for (int frequency = 2; frequency < vertices / 4; frequency *= 2) {
            waves_.push_back({static_cast<double>(frequency), amplitude, Uniform(rng, 0, 2 * std::numbers::pi)});
            sum += amplitude;
            amplitude *= 0.55;
        }
        for (Wave& w : waves_) w.amplitude *= rough / sum;
    }
    double Radius(double angle) const {
        double r = 1;
        for (const Wave& w : waves_) r += w.amplitude * std::sin(w.frequency * angle + w.phase);
        return r;
    }

private:
    struct Wave {
        double frequency, amplitude, phase;
    };
    std::vector<Wave> waves_;
};

struct Outline {
    std::vector<double> x, y;
    std::vector<int> starts;

    // A closed ring of `count` vertices (the last repeats the first) around
    // (cx, cy) of radius `r`; clockwise for land, counter-clockwise for a
    // lake, as shapefiles store them.
    void AddRing(std::mt19937_64& rng, int count, double cx, double cy, double r, double rough, bool clockwise) {
        const Coast coast(rng, count, rough);
        starts.push_back(static_cast<int>(x.size()));
        const int corners = count - 1;
        for (int i = 0; i < corners; ++i) {
            const double turn = 2 * std::numbers::pi * i / corners;
            const double angle = clockwise ? -turn : turn;
            const double radius = r * coast.Radius(angle);
            x.push_back(cx + radius * std::cos(angle));
            y.push_back(cy + radius * std::sin(angle));
        }
        x.push_back(x[starts.back()]);
        y.push_back(y[starts.back()]);
    }
};

struct Disc {
    double x, y, r;
};

bool Apart(const std::vector<Disc>& discs, const Disc& d) {
    for (const Disc& o : discs)
        if (std::hypot(o.x - d.x, o.y - d.y) < o.r + d.r) return false;
    return true;
}

// The mainland keeps between 0.6 and 1.4 of its radius; its lakes lie
// within 0.55 of it and islands beyond 1.45, each in a disc of its own, so
// no two rings meet.
Outline CountryLike(std::mt19937_64& rng, int vertices, double cx, double cy, double radius) {
    const int lakes = 3 + static_cast<int>(rng() % 4);
    const int islands = 6 + static_cast<int>(rng() % 12);
    const int each = std::max(16, vertices / 50);
    const int mainland = vertices - (lakes + islands) * each;
    Outline o;
    o.AddRing(rng, mainland, cx, cy, radius, 0.4, true);
    // `count` rings, each in a disc of its own, of radius a share in
    // [lo, hi) of the mainland's, centred `at(r)` from the mainland's centre.
    auto place = [&](int count, double lo, double hi, auto at, bool clockwise) {
        std::vector<Disc> taken;
        for (int placed = 0; placed < count;) {
            const double r = radius * Uniform(rng, lo, hi);
            const double from = at(r);
            const double angle = Uniform(rng, 0, 2 * std::numbers::pi);
            const Disc d{cx + from * std::cos(angle), cy + from * std::sin(angle), 1.3 * r};
            if (!Apart(taken, d)) continue;
            taken.push_back(d);
            o.AddRing(rng, each, d.x, d.y, r, 0.3, clockwise);
            ++placed;
        }
    };
    place(
        lakes, 0.03, 0.08, [&](double r) { return Uniform(rng, 0, 0.55 * radius - 1.3 * r); }, false);
    place(
        islands, 0.02, 0.12, [&](double r) { return radius * Uniform(rng, 1.45, 2.2) + 1.3 * r; }, true);
    return o;
}

struct HandleCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};

}  // namespace

void WriteCountryLikeFile(const std::string& base, std::uint64_t seed) {
    std::unique_ptr<SHPInfo, HandleCloser> h(SHPCreate(base.c_str(), SHPT_POLYGON));
    if (!h) throw std::runtime_error("cannot create " + base + ".shp");
    std::mt19937_64 rng(seed);
    int k = 0;
    for (const int vertices : kCountryLikeVertices) {
        // Side by side along a parallel, each in a cell of its own.
        Outline o = CountryLike(rng, vertices, 10.0 + 60.0 * k++, 35.0, Uniform(rng, 5, 12));
        SHPObject* obj = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(o.starts.size()), o.starts.data(), nullptr,
                                         static_cast<int>(o.x.size()), o.x.data(), o.y.data(), nullptr, nullptr);
        if (!obj) throw std::runtime_error("SHPCreateObject failed");
        const int written = SHPWriteObject(h.get(), -1, obj);
        SHPDestroyObject(obj);
        if (written < 0) throw std::runtime_error("SHPWriteObject failed on " + base + ".shp");
    }
}

}  // namespace kernmark::bench
