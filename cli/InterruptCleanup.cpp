#include "InterruptCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace kernmark {

namespace {

// The list the handler works from. A signal handler can reach nothing
// else, so it is the program's one piece of process-wide mutable state:
// fixed slots, each published by an atomic state after it is filled, so
// that the handler never reads a half-written path and needs no lock or
// allocation. Only the main thread fills and empties slots, and the
// handler runs in it (threads of ours block these signals).
enum SlotState : int { kFree, kFilling, kReady };
struct Slot {
    std::atomic<int> state{kFree};
    int folder = -1;  // an open descriptor of a folder; -1 for a file
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");
// An output has one staging folder or temporary file at a time.
constexpr int kSlotCount = 8;
Slot slots[kSlotCount];

// Removes every entry of the folder open as `fd`. Only system calls that
// take no lock and allocate nothing: lseek, getdents64 (a plain system
// call, as readdir's buffer is not) and unlinkat.
void EmptyFolder(int fd) {
    alignas(dirent64) char buffer[4096];
    for (bool removed = true; removed;) {
        removed = false;
        if (::lseek(fd, 0, SEEK_SET) != 0) return;
        const ssize_t size = ::getdents64(fd, buffer, sizeof buffer);
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            if (::unlinkat(fd, name, 0) == 0) removed = true;
        }
    }
}

extern "C" void OnSignal(int number) {
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) != kReady) continue;
        if (slot.folder >= 0) {
            EmptyFolder(slot.folder);
            ::rmdir(slot.path);
        } else {
            ::unlink(slot.path);
        }
    }
    // The default action, once the handler returns: the process ends by
    // the signal, which stays blocked until then.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(number, &action, nullptr);
    ::raise(number);
}

}  // namespace

InterruptCleanup::InterruptCleanup() {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCleanupSignals) sigaddset(&action.sa_mask, signal);  // one handler at a time
    for (const int signal : kCleanupSignals) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int InterruptCleanup::Remember(const std::string& path, int folder) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].folder = folder;
        slots[i].state.store(kReady, std::memory_order_release);
        return i;
    }
    return -1;
}

void InterruptCleanup::Forget(int ticket) {
    if (ticket >= 0 && ticket < kSlotCount) slots[ticket].state.store(kFree, std::memory_order_release);
}

}  // namespace kernmark
