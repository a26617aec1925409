#pragma once
// Where a run's shapes come from: a shapefile through shapelib, or any
// layer another reader opens. The run, the picture and the checks see only
// this, so a new kind of input is a new source and nothing else.

#include <cstddef>
#include <utility>

#include "ShapeView.h"

namespace kernmark {

// One shape read from a source, alive until it goes out of scope. Its
// arrays belong to whatever the source read them into; holding them this
// way costs no allocation of its own per shape.
class HeldShape {
public:
    using Release = void (*)(void*);

    HeldShape() = default;
    // `owner` is given to `release` (when not null) once the shape is let go.
    HeldShape(const ShapeView& view, std::size_t bytes, void* owner, Release release)
        : view_(view), bytes_(bytes), owner_(owner), release_(release) {}
    HeldShape(HeldShape&& other) noexcept { *this = std::move(other); }
    HeldShape& operator=(HeldShape&& other) noexcept {
        if (this != &other) {
            reset();
            view_ = other.view_;
            bytes_ = other.bytes_;
            owner_ = std::exchange(other.owner_, nullptr);
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }
    HeldShape(const HeldShape&) = delete;
    HeldShape& operator=(const HeldShape&) = delete;
    ~HeldShape() { reset(); }

    const ShapeView& View() const { return view_; }
    // The memory the shape holds, which bounds how many are read ahead.
    std::size_t Bytes() const { return bytes_; }

    void reset() {
        if (release_) release_(owner_);
        owner_ = nullptr;
        release_ = nullptr;
        view_ = {};
        bytes_ = 0;
    }

private:
    ShapeView view_;
    std::size_t bytes_ = 0;
    void* owner_ = nullptr;
    Release release_ = nullptr;
};

class ShapeSource {
public:
    virtual ~ShapeSource() = default;

    virtual int Count() const = 0;
    virtual ShapeKind Kind() const = 0;
    virtual SourceBounds Bounds() const = 0;

    // X and Y are longitude and latitude in degrees (see GeographicRule.h
    // for a shapefile; a source another reader opens asks that reader). A
    // source that knows no coordinate system says no: its units are taken
    // as they are.
    virtual bool Geographic() const { return false; }

    // Shape k; a shape that cannot be read throws RunError("図形 k を読み込めません").
    // One caller at a time: callers on several threads take turns under a lock.
    virtual HeldShape Read(int k) = 0;

    // Whether several shapes read from here may be alive at once; off, each
    // must be let go before the next is read, and a source may then reuse
    // one shape's memory for all.
    virtual void HoldSeveral(bool several) = 0;
};

}  // namespace kernmark
