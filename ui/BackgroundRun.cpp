#include "BackgroundRun.h"

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "SourceRun.h"

namespace kernmark::ui {

// What the run's thread and the window's thread both reach. Queued calls
// hold it too, so a call that comes after the run is gone finds it whole.
struct TBackgroundRun::Shared {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable dismissed;
    bool noticeOpen = false;  // under `mutex`: a notice asked for and not yet dismissed
};

// The run's side: every call comes on the run's thread.
class TBackgroundRun::Caller final : public RunUserInterface {
public:
    Caller(std::shared_ptr<Shared> shared, Window window, int digits)
        : shared_(std::move(shared)), window_(std::move(window)), digits_(digits) {}

    void SetScaleCaption(const std::string& caption) override {
        QMetaObject::invokeMethod(
            window_.context, [show = window_.showCaption, text = QString::fromStdString(caption)] { show(text); },
            Qt::QueuedConnection);
    }

    void ShowFailureNotice(const std::string& text, int shapeNumber) override {
        std::unique_lock lock(shared_->mutex);
        if (shared_->cancelled) return;
        shared_->noticeOpen = true;
        QMetaObject::invokeMethod(
            window_.context,
            [shared = shared_, show = window_.showNotice, text = QString::fromStdString(text), shapeNumber] {
                {
                    // Cancelled while queued: nobody waits for this notice any more.
                    const std::lock_guard guard(shared->mutex);
                    if (shared->cancelled) return;
                }
                show(text, shapeNumber);
                {
                    const std::lock_guard guard(shared->mutex);
                    shared->noticeOpen = false;
                }
                shared->dismissed.notify_all();
            },
            Qt::QueuedConnection);
        // A cancel lets the run go too, so a window that stops the run while
        // the box is open never waits on a run that waits on the box.
        shared_->dismissed.wait(lock, [this] { return !shared_->noticeOpen || shared_->cancelled; });
    }

    int DigitsSetting() override { return digits_; }

    void Progress(int done, int total) override {
        shared_->total.store(total, std::memory_order_relaxed);
        shared_->done.store(done, std::memory_order_relaxed);
    }

    bool CancelRequested() override { return shared_->cancelled.load(); }

    void Ended() const { QMetaObject::invokeMethod(window_.context, window_.ended, Qt::QueuedConnection); }

private:
    std::shared_ptr<Shared> shared_;
    Window window_;
    int digits_;
};

TBackgroundRun::TBackgroundRun(std::string shpPath, RunSettings settings, int digits, Window window)
    : shared_(std::make_shared<Shared>()), caller_(std::make_unique<Caller>(shared_, std::move(window), digits)) {
    thread_ = std::thread([this, path = std::move(shpPath), settings] {
        try {
            ConvertFile(path, *caller_, settings);
        } catch (...) {
            // Read by Finish once the thread has been joined.
            ending_ = std::current_exception();
        }
        caller_->Ended();
    });
}

TBackgroundRun::~TBackgroundRun() {
    Cancel();
    if (thread_.joinable()) thread_.join();
}

TBackgroundRun::Progress TBackgroundRun::CurrentProgress() const {
    return {shared_->done.load(std::memory_order_relaxed), shared_->total.load(std::memory_order_relaxed)};
}

void TBackgroundRun::Cancel() {
    {
        const std::lock_guard guard(shared_->mutex);
        shared_->cancelled = true;
    }
    shared_->dismissed.notify_all();
}

std::exception_ptr TBackgroundRun::Finish() {
    if (thread_.joinable()) thread_.join();
    return ending_;
}

}  // namespace kernmark::ui
