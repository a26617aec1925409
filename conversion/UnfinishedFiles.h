#pragma once
// What a run has on disk before it is whole: the table's temporary file,
// an output's staging folder or temporary file. When a signal ends
// kernmark-cli while they exist (Ctrl-C, kill, a closed terminal), its
// handler removes them before the program ends; the program keeps the list
// (cli/InterruptCleanup) and hands it to the run and to each module.

#include <pthread.h>

#include <csignal>
#include <string>

namespace kernmark {

class UnfinishedFiles {
public:
    virtual ~UnfinishedFiles() = default;

    // Adds `path`: a file, or when `folder` is an open descriptor of it
    // (not -1), a folder that goes with whatever is in it. Returns a ticket
    // for Forget, or -1 when the list is full; then what is left is found by
    // the next run that writes the same output (Leftovers.h).
    virtual int Remember(const std::string& path, int folder) = 0;
    // Takes the entry back, once it is gone or in its final place.
    virtual void Forget(int ticket) = 0;
};

// The signals whose handler removes the unfinished files.
inline constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds off the signals the program answers while a file or folder is made
// and put on the list, so that no signal finds it made and not yet listed;
// one that comes meanwhile is answered when this ends.
class SignalsHeldOff {
public:
    SignalsHeldOff() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeldOff() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeldOff(const SignalsHeldOff&) = delete;
    SignalsHeldOff& operator=(const SignalsHeldOff&) = delete;

private:
    sigset_t before_;
};

}  // namespace kernmark
