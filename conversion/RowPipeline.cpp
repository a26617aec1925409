#include "RowPipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "UnfinishedFiles.h"
#include "geometry/RunError.h"

namespace kernmark {

namespace {

// A shape copied out of the source into arrays kept from shape to shape:
// the source reuses one shape's memory for all (shapelib's fast mode), and
// the copy costs less than a fresh allocation of every array per shape.
// Copies are swapped, never copied again, between the reader and a placer.
class ShapeCopy {
public:
    void Assign(const ShapeView& view) {
        const auto vertices = static_cast<std::size_t>(std::max(view.vertexCount, 0));
        const auto parts = static_cast<std::size_t>(std::max(view.partCount, 0));
        x_.assign(view.x, view.x + (view.x ? vertices : 0));
        y_.assign(view.y, view.y + (view.y ? vertices : 0));
        starts_.assign(view.partStarts, view.partStarts + (view.partStarts ? parts : 0));
        view_ = view;
        view_.x = view.x ? x_.data() : nullptr;
        view_.y = view.y ? y_.data() : nullptr;
        view_.partStarts = view.partStarts ? starts_.data() : nullptr;
    }
    const ShapeView& View() const { return view_; }

    // The view points into the arrays' buffers, which move with them.
    friend void swap(ShapeCopy& a, ShapeCopy& b) noexcept {
        a.x_.swap(b.x_);
        a.y_.swap(b.y_);
        a.starts_.swap(b.starts_);
        std::swap(a.view_, b.view_);
    }

private:
    std::vector<double> x_, y_;
    std::vector<int> starts_;
    ShapeView view_;
};

// A lock taken only when free: the thread that finds it held has other
// work to do (or a shape read for it a moment later), not a turn to wait for.
class TryLock {
public:
    bool try_lock() {
        return !locked_.load(std::memory_order_relaxed) && !locked_.exchange(true, std::memory_order_acquire);
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

// Shapes in flight live in two rings. Shapes are read in file order into
// entry k % entries, many at a time, by whichever placing thread finds the
// read-ahead running low and the reading free (a source is read by one
// caller at a time: shapelib's handle is one file position); the others
// take shapes already read, so nobody waits on the file while a batch is
// read. Each placing thread takes the next shape number, swaps that entry's
// copy for its own and places it; its row waits in slot k % slots until the
// writer takes it. Waking a sleeping thread costs more than a small shape's
// placing, so nobody is woken for one row: the writer, finding the row it
// needs missing, sleeps until a batch of rows from it on is placed (or a
// thread can go no further without it), then writes every row that is
// there, and frees their room only before it sleeps again.
class SideBySide {
public:
    SideBySide(ShapeSource& source, std::vector<std::unique_ptr<Placer>>& placers, const InFlight& limits)
        : source_(source),
          shapeCount_(source.Count()),
          slots_(placers.size() * static_cast<std::size_t>(std::max(1, limits.rowsPerThread))),
          batch_(static_cast<int>(slots_.size()) / 2),
          entries_(placers.size() * static_cast<std::size_t>(std::max(1, limits.shapesPerThread))),
          lowWater_(static_cast<int>(entries_.size() / 2)),
          bytesAtMost_(limits.vertexBytes),
          readEnd_(shapeCount_) {
        // The threads inherit the mask: a signal is answered by the thread
        // that started the run, whose handler removes the unfinished files.
        const SignalsHeldOff inheritedByTheThreads;
        threads_.reserve(placers.size());
        for (auto& placer : placers) threads_.emplace_back([this, &placer] { Work(*placer); });
    }

    ~SideBySide() {
        stopping_.store(true);
        {
            const std::lock_guard lock(roomMutex_);
            room_.notify_all();
        }
        for (std::thread& thread : threads_) thread.join();
    }

    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    void Run(const std::function<void(const ShapeRow&)>& write) {
        for (int k = 0; k < shapeCount_; ++k) {
            Slot& slot = slots_[SlotOf(k)];
            if (!slot.placed.load()) {
                FreeRoom();
                WaitForRows(k);
            }
            if (slot.error) std::rethrow_exception(slot.error);
            const ShapeRow row = slot.row;
            slot.placed.store(0);
            written_.store(k + 1);
            write(row);
        }
    }

private:
    struct Slot {
        std::atomic<int> placed{0};  // 1 once row or error is set
        ShapeRow row;
        std::exception_ptr error;
    };

    struct Entry {
        std::atomic<int> shape{-1};  // the number of the shape it holds, -1 once taken
        ShapeCopy copy;
        std::size_t bytes = 0;
    };

    std::size_t SlotOf(int k) const { return static_cast<std::size_t>(k) % slots_.size(); }
    Entry& EntryOf(int k) { return entries_[static_cast<std::size_t>(k) % entries_.size()]; }

    // Room for shape k: a slot for its row, and for its vertices, unless
    // no shape is held at all (one larger than the room goes alone).
    bool HasRoom(int k) const {
        const int held = shapesHeld_.load();
        return k - written_.load() < static_cast<int>(slots_.size()) && held < static_cast<int>(entries_.size()) &&
               (bytesHeld_.load() < bytesAtMost_ || held == 0);
    }

    // Threads waiting for room look again: rows were written, or shapes read.
    void FreeRoom() {
        if (waiting_.load() == 0) return;
        const std::lock_guard lock(roomMutex_);
        room_.notify_all();
    }

    // From the last: the rows come roughly in order, so a missing one is
    // most often found at once.
    bool AllPlaced(int from, int to) const {
        for (int k = to; k >= from; --k)
            if (!slots_[SlotOf(k)].placed.load()) return false;
        return true;
    }

    // Each side stores its own flag before it reads the other's, so of a
    // writer going to sleep and a thread placing its row, one always sees
    // the other.
    void WaitForRows(int k) {
        std::unique_lock lock(writer_);
        int last = std::min({k + batch_, shapeCount_, k + static_cast<int>(slots_.size())}) - 1;
        for (;;) {
            lastWanted_.store(last);
            writerWaiting_.store(true);
            kicked_ = false;
            if (AllPlaced(k, last)) break;
            placed_.wait(lock);
            // A thread that can go no further, or has no shape left, asks
            // for what is there: the row needed next is then enough.
            if (kicked_) last = k;
        }
        writerWaiting_.store(false);
    }

    // Wakes the writer when it waits for rows up to one this thread placed,
    // or, with `always`, when it waits at all.
    void WakeWriter(bool always) {
        if (!writerWaiting_.load()) return;
        if (!always && !AllPlaced(written_.load(), lastWanted_.load())) return;
        const std::lock_guard lock(writer_);
        kicked_ = kicked_ || always;
        placed_.notify_one();
    }

    enum class Reading { Busy, Read, NoRoom };

    // Reads ahead as far as the room allows, unless another thread is
    // reading; NoRoom when the next shape waits for room.
    Reading ReadAhead() {
        if (!reader_.try_lock()) return Reading::Busy;
        const std::lock_guard lock(reader_, std::adopt_lock);
        const int first = readNext_.load();
        int k = first;
        for (; k < readEnd_.load() && !stopping_.load(); ++k) {
            Entry& entry = EntryOf(k);
            // An entry is free once the thread that took its last shape
            // has swapped it out, a moment after taking its number.
            if (entry.shape.load() >= 0 || !HasRoom(k)) break;
            try {
                const HeldShape held = source_.Read(k);
                entry.copy.Assign(held.View());
                entry.bytes = held.Bytes();
            } catch (...) {
                // The writer raises it in turn, after the rows before it.
                Publish(slots_[SlotOf(k)], ShapeRow{}, std::current_exception());
                readEnd_.store(k);
                break;
            }
            shapesHeld_.fetch_add(1);
            bytesHeld_.fetch_add(entry.bytes);
            readNext_.store(k + 1);
            entry.shape.store(k);
        }
        // Threads asleep for room may be waiting for one of these shapes.
        if (k > first || k == readEnd_.load()) FreeRoom();
        if (k < readEnd_.load() && !stopping_.load() && !HasRoom(k)) return Reading::NoRoom;
        return Reading::Read;
    }

    // The next shape to place, swapped into `shape`; false when there is
    // none (the end, a shape that could not be read, the run stopping). A
    // thread takes a shape's number only once the shape is read, so no
    // number is held by a thread that waits.
    bool Take(int& k, ShapeCopy& shape, std::size_t& bytes) {
        for (int spins = 0;; ++spins) {
            int next = next_.load();
            if (next >= readEnd_.load() || stopping_.load()) {
                WakeWriter(true);
                return false;
            }
            if (next < readNext_.load()) {
                // Until the number is taken, the entry holds that shape
                // and nobody else may change it.
                Entry& entry = EntryOf(next);
                if (entry.shape.load() == next && next_.compare_exchange_weak(next, next + 1)) {
                    k = next;
                    swap(shape, entry.copy);
                    bytes = entry.bytes;
                    entry.shape.store(-1);
                    return true;
                }
                continue;
            }
            const Reading reading = ReadAhead();
            if (reading == Reading::Read) continue;
            if (reading == Reading::NoRoom) {
                WaitForRoom();
                continue;
            }
            // Another thread is reading.
            if (spins < 256)
                __builtin_ia32_pause();
            else
                std::this_thread::yield();
        }
    }

    // No room until the writer has written: it is asked to write what is
    // there, and this thread sleeps until it has, a shape is placed, or
    // another thread has read one after all.
    void WaitForRoom() {
        WakeWriter(true);
        std::unique_lock lock(roomMutex_);
        ++waiting_;
        while (!stopping_.load() && !HasRoom(readNext_.load()) && next_.load() >= readNext_.load() &&
               next_.load() < readEnd_.load())
            room_.wait(lock);
        --waiting_;
    }

    // The shape's vertices are gone: a thread waiting for their room goes on.
    void Release(std::size_t bytes) {
        bytesHeld_.fetch_sub(bytes);
        shapesHeld_.fetch_sub(1);
        if (waiting_.load() == 0) return;
        const std::lock_guard lock(roomMutex_);
        room_.notify_one();
    }

    void Publish(Slot& slot, const ShapeRow& row, std::exception_ptr error) {
        slot.row = row;
        slot.error = std::move(error);
        slot.placed.store(1);
        WakeWriter(false);
    }

    void Work(Placer& placer) {
        int k = 0;
        ShapeCopy shape;
        std::size_t bytes = 0;
        while (Take(k, shape, bytes)) {
            ShapeRow row;
            std::exception_ptr error;
            try {
                row = PlaceOne(placer, shape.View(), k);
            } catch (...) {
                error = std::current_exception();
            }
            Release(bytes);
            Publish(slots_[SlotOf(k)], row, std::move(error));
            // Read ahead before the others run out, so that none waits on the file.
            if (readNext_.load() - next_.load() < lowWater_) ReadAhead();
        }
    }

    ShapeSource& source_;
    int shapeCount_;
    std::vector<Slot> slots_;
    int batch_;                   // rows the writer waits for at once: half the ring
    std::vector<Entry> entries_;  // shapes read ahead; their number bounds the shapes held
    int lowWater_;                // shapes read and not yet taken below which a thread reads ahead
    std::size_t bytesAtMost_;     // vertex bytes of the shapes read and not yet placed, at most
    std::vector<std::thread> threads_;

    TryLock reader_;                // the file, and readNext_ and readEnd_'s changes
    std::atomic<int> readNext_{0};  // the next shape to read
    std::atomic<int> readEnd_;      // the shape that could not be read, or the count
    std::atomic<int> next_{0};      // the next shape a placer takes
    std::atomic<bool> stopping_{false};

    std::mutex roomMutex_;
    std::condition_variable room_;  // rows were written or shapes placed (room freed), or the run stops
    std::atomic<int> waiting_{0};   // threads waiting for room

    std::mutex writer_;               // kicked_, and the writer's sleep
    std::condition_variable placed_;  // the rows the writer waits for are placed, or it is asked to go on
    bool kicked_ = false;
    std::atomic<bool> writerWaiting_{false};
    std::atomic<int> lastWanted_{0};  // the last row the sleeping writer waits for

    std::atomic<int> written_{0};            // rows taken by the writer
    std::atomic<int> shapesHeld_{0};         // shapes read and not yet placed
    std::atomic<std::size_t> bytesHeld_{0};  // their vertices
};

}  // namespace

ShapeRow PlaceOne(Placer& placer, const ShapeView& shape, int k) {
    try {
        return placer.Place(shape, k);
    } catch (const RunError& e) {
        if (e.ShapeNumber() >= 0) throw;
        throw RunError(e.what(), k);
    }
}

void PlaceSideBySide(ShapeSource& source, std::vector<std::unique_ptr<Placer>>& placers,
                     const std::function<void(const ShapeRow&)>& write, const InFlight& limits) {
    SideBySide run(source, placers, limits);
    run.Run(write);
}

}  // namespace kernmark
