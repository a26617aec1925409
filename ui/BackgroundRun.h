#pragma once
// One conversion run on a thread of its own, so that the window repaints and
// answers while it goes on. What the run asks of the window reaches the
// window's thread: the scale caption and the run's end as queued calls, the
// per-shape notice as a queued call the run waits on, and the progress as a
// count the window reads when it likes, so that a million shapes do not
// flood its event loop. Nothing of the window is touched from the run's
// thread.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "conversion/MakeCenterTable.h"

namespace kernmark::ui {

class TBackgroundRun {
public:
    // What the run calls on the window, always on the thread of `context`
    // and never once `context` is gone.
    struct Window {
        QObject* context;
        std::function<void(const QString& caption)> showCaption;
        // Returns when the notice has been dismissed; the run waits for it.
        std::function<void(const QString& text, int shapeNumber)> showNotice;
        // The run's thread is done with its work: call Finish.
        std::function<void()> ended;
    };

    struct Progress {
        int done = 0;
        int total = 0;  // 0 until the rows start
    };

    // Starts the run; `digits` as read on the window's thread.
    TBackgroundRun(std::string shpPath, RunSettings settings, int digits, Window window);
    // Cancels and waits: a window closed outright leaves no thread behind.
    ~TBackgroundRun();

    Progress CurrentProgress() const;

    // Stops the run before its next shape (the table stays as it was), and
    // lets go of a notice it waits on: a notice not yet shown is not shown.
    void Cancel();

    // Waits for the run's thread; what the run ended with (null when the
    // table was written).
    std::exception_ptr Finish();

private:
    struct Shared;
    class Caller;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Caller> caller_;
    std::exception_ptr ending_;
    std::thread thread_;
};

}  // namespace kernmark::ui
