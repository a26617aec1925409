#include "RowPipeline.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "ShapeObject.h"
#include "UnfinishedFiles.h"
#include "geometry/RunError.h"

namespace kernmark {

namespace {

// Shape k's row from `placer`, an error of the limits naming the shape.
ShapeRow PlaceOne(Placer& placer, const SHPObject& shape, int k) {
    try {
        return placer.Place(shape, k);
    } catch (const RunError& e) {
        if (e.ShapeNumber() >= 0) throw;
        throw RunError(e.what(), k);
    }
}

void PlaceInTurn(SHPHandle shp, int shapeCount, Placer& placer, const std::function<void(const ShapeRow&)>& write) {
    for (int k = 0; k < shapeCount; ++k) {
        ShapeRow row;
        {
            const Shape shape = ReadShape(shp, k);
            row = PlaceOne(placer, *shape, k);
        }
        write(row);
    }
}

std::size_t VertexBytes(const SHPObject& shape) {
    // shapelib gives every shape X, Y, Z and M arrays.
    return static_cast<std::size_t>(shape.nVertices > 0 ? shape.nVertices : 0) * 4 * sizeof(double);
}

// Shapes in flight live in a ring of slots: slot k % size holds shape k from
// its reading until its row is written.
class SideBySide {
public:
    SideBySide(SHPHandle shp, int shapeCount, std::vector<std::unique_ptr<Placer>>& placers)
        : shp_(shp), shapeCount_(shapeCount), slots_(placers.size() * kShapesInFlightPerThread) {
        // Each shape its own object, so that several live at once.
        SHPSetFastModeReadObject(shp_, 0);
        // The threads inherit the mask: a signal is answered by the thread
        // that started the run, whose handler removes the unfinished files.
        const SignalsHeldOff inheritedByTheThreads;
        threads_.reserve(placers.size());
        for (auto& placer : placers) threads_.emplace_back([this, &placer] { Work(*placer); });
    }

    ~SideBySide() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        SHPSetFastModeReadObject(shp_, 1);
    }

    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    void Run(const std::function<void(const ShapeRow&)>& write) {
        for (int k = 0; k < shapeCount_; ++k) {
            ReadAhead();
            Slot& slot = slots_[SlotOf(k)];
            ShapeRow row;
            {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [&slot] { return slot.placed; });
                if (slot.error) std::rethrow_exception(slot.error);
                row = slot.row;
                slot.placed = false;
                written_ = k + 1;
            }
            write(row);
        }
    }

private:
    struct Slot {
        Shape shape;
        std::size_t bytes = 0;
        ShapeRow row;
        std::exception_ptr error;
        bool placed = false;
    };

    std::size_t SlotOf(int k) const { return static_cast<std::size_t>(k) % slots_.size(); }

    // Reads shapes while there is room; an unreadable one ends the reading,
    // its error waiting in its slot for the writer to reach it.
    void ReadAhead() {
        std::unique_lock lock(mutex_);
        while (read_ < shapeCount_ && !readFailed_ && read_ - written_ < static_cast<int>(slots_.size()) &&
               (bytesInFlight_ < kVertexBytesInFlight || read_ == written_)) {
            const int k = read_;
            lock.unlock();
            Slot& slot = slots_[SlotOf(k)];
            try {
                slot.shape = ReadShape(shp_, k);
                slot.bytes = VertexBytes(*slot.shape);
                slot.error = nullptr;
            } catch (...) {
                slot.error = std::current_exception();
            }
            lock.lock();
            if (slot.error) {
                // Not for a thread to take: the writer raises it in turn.
                readFailed_ = true;
                slot.placed = true;
                done_.notify_one();
            } else {
                ++read_;
                bytesInFlight_ += slot.bytes;
                work_.notify_one();
            }
        }
    }

    void Work(Placer& placer) {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || placeNext_ < read_; });
            if (stopping_) return;
            const int k = placeNext_++;
            Slot& slot = slots_[SlotOf(k)];
            lock.unlock();
            ShapeRow row;
            std::exception_ptr error;
            try {
                row = PlaceOne(placer, *slot.shape, k);
            } catch (...) {
                error = std::current_exception();
            }
            slot.shape.reset();
            lock.lock();
            slot.row = row;
            slot.error = error;
            slot.placed = true;
            bytesInFlight_ -= slot.bytes;
            if (k == written_) done_.notify_one();
        }
    }

    SHPHandle shp_;
    int shapeCount_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_;  // a shape to place, or the end
    std::condition_variable done_;  // the row awaited next is placed
    int read_ = 0;                  // shapes read (an unreadable one is not counted)
    int placeNext_ = 0;             // the next shape a thread takes
    int written_ = 0;               // rows handed to the writer
    std::size_t bytesInFlight_ = 0;
    bool readFailed_ = false;
    bool stopping_ = false;
};

}  // namespace

void PlaceShapes(SHPHandle shp, int shapeCount, std::vector<std::unique_ptr<Placer>>& placers,
                 const std::function<void(const ShapeRow&)>& write) {
    if (placers.size() <= 1 || shapeCount <= 1) {
        PlaceInTurn(shp, shapeCount, *placers.front(), write);
        return;
    }
    SideBySide run(shp, shapeCount, placers);
    run.Run(write);
}

}  // namespace kernmark
