// The pipeline's order and limits where a run cannot show them: a slow shape
// holding up the rows after it until the ring of rows is full, shapes too
// large for the vertex room together, an error at a shape while the threads
// are far ahead of it.

#include "conversion/RowPipeline.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "geometry/RunError.h"
#include "input/ShapelibSource.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::ScratchDir;

// Places shape k as a row numbered k with its vertex count as leng_a; one
// shape may be slow, one may fail; counts how many shapes it holds at once.
class TestPlacer final : public Placer {
public:
    TestPlacer(int slow, int failing, std::atomic<int>& held, std::atomic<int>& mostHeld)
        : slow_(slow), failing_(failing), held_(held), mostHeld_(mostHeld) {}

    ShapeRow Place(const ShapeView& shape, int k) override {
        const int now = ++held_;
        for (int most = mostHeld_.load(); now > most && !mostHeld_.compare_exchange_weak(most, now);) {
        }
        if (k == slow_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        --held_;
        if (k == failing_) throw RunError("範囲チェックエラー");
        ShapeRow row;
        row.number = k;
        row.spanWidth = shape.vertexCount;
        return row;
    }

private:
    int slow_, failing_;
    std::atomic<int>& held_;
    std::atomic<int>& mostHeld_;
};

struct Outcome {
    std::vector<int> numbers;
    std::string error;
    int stoppedAt = -1;
    int mostHeld = 0;
};

Outcome PlaceAll(const std::string& shp, int threads, int slow, int failing, const InFlight& limits) {
    const std::unique_ptr<ShapeSource> source = OpenShapelibSource(shp);
    std::atomic<int> held{0}, mostHeld{0};
    std::vector<std::unique_ptr<Placer>> placers;
    for (int t = 0; t < threads; ++t) placers.push_back(std::make_unique<TestPlacer>(slow, failing, held, mostHeld));
    Outcome outcome;
    try {
        PlaceShapes(
            *source, placers, [&](const ShapeRow& row) { outcome.numbers.push_back(row.number); }, limits);
    } catch (const RunError& e) {
        outcome.error = e.what();
        outcome.stoppedAt = e.ShapeNumber();
    }
    outcome.mostHeld = mostHeld.load();
    return outcome;
}

TEST(RowPipeline, RowsInOrderWithinTheLimits) {
    ScratchDir dir;
    std::vector<testing::TestShape> shapes;
    for (int k = 0; k < 500; ++k) shapes.push_back({testing::Square(k, 0, k + 1, 1)});  // 5 vertices, 160 bytes
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, shapes);
    std::vector<int> all(500);
    for (int k = 0; k < 500; ++k) all[k] = k;
    const struct {
        const char* name;
        int threads, slow, failing;
        InFlight limits;
        int mostHeld;  // at most
        // clang-format off
    } cases[] = {
        {"the ring fills behind a slow shape", 4, 3, -1, {64u << 20, 4, 2}, 4},
        {"room for one shape's vertices at a time", 4, 10, -1, {100, 4, 64}, 1},
        {"room for two", 6, -1, -1, {161, 4, 64}, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = PlaceAll(dir / "a.shp", c.threads, c.slow, c.failing, c.limits);
        EXPECT_EQ(o.numbers, all);
        EXPECT_EQ(o.error, "");
        EXPECT_LE(o.mostHeld, c.mostHeld);
    }
    // Threads far ahead of a shape that stops the run: the rows before it, none after.
    for (const int slow : {-1, 200}) {
        const Outcome o = PlaceAll(dir / "a.shp", 5, slow, 200, {});
        EXPECT_EQ(o.numbers, std::vector<int>(all.begin(), all.begin() + 200));
        EXPECT_EQ(o.error, "範囲チェックエラー");
        EXPECT_EQ(o.stoppedAt, 200);
    }
}

}  // namespace
}  // namespace kernmark
