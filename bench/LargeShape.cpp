#include "LargeShape.h"

#include <shapefil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "conversion/MakeCenterTable.h"
#include "conversion/RunUserInterface.h"
#include "Workloads.h"
#include "geometry/RunError.h"

namespace kernmark::bench {

namespace {

class CountingUi : public RunUserInterface {
public:
    void SetScaleCaption(const std::string& c) override { caption = c; }
    void ShowFailureNotice(const std::string&, int) override { ++notices; }
    int DigitsSetting() override { return 3; }

    std::string caption;
    int notices = 0;
};

double SecondsToConvert(const std::string& shp, RunLimits limits) {
    CountingUi ui;
    const auto t0 = std::chrono::steady_clock::now();
    MakeCenterTable(shp, ui, limits);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string TableOf(const std::string& shp) {
    std::FILE* f = std::fopen((shp.substr(0, shp.size() - 4) + ".csv").c_str(), "rb");
    if (!f) return "";
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

struct HandleCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};

}  // namespace

void WriteLargeShapeFile(const std::string& base, int points, std::uint64_t seed) {
    std::unique_ptr<SHPInfo, HandleCloser> h(SHPCreate(base.c_str(), SHPT_POLYGON));
    if (!h) throw std::runtime_error("cannot create " + base + ".shp");
    std::mt19937_64 rng(seed);
    std::vector<double> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
    const int corners = points - 1;
    for (int i = 0; i < corners; ++i) {
        const double angle = -2 * std::numbers::pi * i / corners;
        const double r = 3.5 + 1.5 * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
        x[i] = 138 + r * std::cos(angle);
        y[i] = 36 + r * std::sin(angle);
    }
    x[corners] = x[0];
    y[corners] = y[0];
    SHPObject* obj = SHPCreateObject(SHPT_POLYGON, -1, 0, nullptr, nullptr, points, x.data(), y.data(), nullptr, nullptr);
    if (!obj) throw std::runtime_error("SHPCreateObject failed");
    const int written = SHPWriteObject(h.get(), -1, obj);
    SHPDestroyObject(obj);
    if (written < 0) throw std::runtime_error("cannot write the large shape to " + base);
}

void TimeLargeShape(const std::string& largeShp, const std::string& smallFileShp, long long vertices, int rounds) {
    std::printf("\nTime per point: one shape of %d points with the limits lifted (--no-limits)\n", kLargeShapePoints);
    std::printf("against the 64-vertex file (%lld vertices), conversion with 3 decimals. Reading a\n"
                "record of 32 MB costs shapelib fresh memory (page faults) that the small records\n"
                "do not, so the conversion's own work is the conversion less the read loop through\n"
                "the same file layer\n",
                vertices);

    std::string fixedError = "(none)";
    try {
        CountingUi ui;
        MakeCenterTable(largeShp, ui, RunLimits::Fixed);
    } catch (const RunError& e) {
        fixedError = e.what();
    }
    // Unmeasured first pass, as for the other figures: it also grows the
    // lifted point list to the large shape, as the first such shape of a run does.
    SecondsToConvert(largeShp, RunLimits::Lifted);

    auto secondsToRead = [](const std::string& shp) {
        const auto t0 = std::chrono::steady_clock::now();
        ReadEveryShape(shp, Reader::Conversion);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> largeRead, large, smallRead, smallFixed, smallLifted;
    for (int r = 0; r < rounds; ++r) {
        const std::function<void()> jobs[] = {
            [&] { largeRead.push_back(secondsToRead(largeShp)); },
            [&] { large.push_back(SecondsToConvert(largeShp, RunLimits::Lifted)); },
            [&] { smallRead.push_back(secondsToRead(smallFileShp)); },
            [&] { smallFixed.push_back(SecondsToConvert(smallFileShp, RunLimits::Fixed)); },
            [&] { smallLifted.push_back(SecondsToConvert(smallFileShp, RunLimits::Lifted)); },
        };
        for (int j = 0; j < 5; ++j) jobs[(r + j) % 5]();
    }
    const double perLarge = 1e9 / kLargeShapePoints, perSmall = 1e9 / static_cast<double>(vertices);
    const double lr = Median(largeRead) * perLarge, lc = Median(large) * perLarge;
    const double sr = Median(smallRead) * perSmall, sf = Median(smallFixed) * perSmall,
                 sl = Median(smallLifted) * perSmall;
    std::printf("  ns per point (wall, median of %d)    read   conversion   own work\n", rounds);
    std::printf("  %d-point shape, --no-limits   %7.2f   %10.2f   %8.2f\n", kLargeShapePoints, lr, lc, lc - lr);
    std::printf("  64-vertex file, default          %7.2f   %10.2f   %8.2f\n", sr, sf, sf - sr);
    std::printf("  64-vertex file, --no-limits      %7.2f   %10.2f   %8.2f\n", sr, sl, sl - sr);
    std::printf("  ratio of own work per point, large shape/64-vertex file (default): %.3f\n", (lc - lr) / (sf - sr));
    std::string table = TableOf(largeShp);
    while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
    std::printf("  checks: the default run stops with %s; the lifted table ends \"%s\"\n", fixedError.c_str(),
                table.substr(table.rfind('\n') + 1).c_str());
}

}  // namespace kernmark::bench
