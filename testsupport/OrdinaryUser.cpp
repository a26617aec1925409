/*
 * Runs a test body with the rights of an unprivileged account: as root, in a forked child that
 * gives up its privileges and sends the body's string back through a pipe; otherwise directly in
 * the calling process. Problems with the switch come back as strings too, in place of the body's
 * result. In the forked case, what the body changes in memory is lost to the caller, so the
 * returned string must carry all it has to say.
 */
#include "OrdinaryUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

namespace kernmark::testing {

namespace {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    bool found = false;
};

Account Nobody() {
    Account a;
    const passwd* pw = ::getpwnam("nobody");
    const group* gr = ::getgrnam("nogroup");
    if (pw && gr) a = {pw->pw_uid, gr->gr_gid, true};
    return a;
}

std::string RunCaught(const std::function<std::string()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

}  // namespace

std::string OrdinaryUserUnavailable() {
    if (::geteuid() != 0) return "";
    if (!Nobody().found) return "running as root and there is no user nobody / group nogroup to become";
    // Whether the switch works here (a container may forbid it) is seen by trying.
    const std::string seen = AsOrdinaryUser([] { return std::to_string(::geteuid()); });
    // The body returns its effective uid, so any other text is the reason the switch failed.
    if (seen != std::to_string(Nobody().uid)) return "running as root and cannot become nobody: " + seen;
    return "";
}

std::string OrdinaryUserCannotRun(const std::string& program) {
    const std::string why = OrdinaryUserUnavailable();
    if (!why.empty()) return why;
    const std::string seen = AsOrdinaryUser(
        [&] { return std::string(::access(program.c_str(), X_OK) == 0 ? "" : "no"); });
    return seen.empty() ? "" : "the ordinary user cannot run " + program + " (a folder on its way is closed to others)";
}

void GiveToOrdinaryUser(const std::string& path) {
    if (::geteuid() != 0) return;
    const Account a = Nobody();
    // lchown changes a symbolic link itself, not the file it points to.
    if (a.found && ::lchown(path.c_str(), a.uid, a.gid) != 0) throw std::runtime_error("lchown " + path);
}

std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return RunCaught(body);
    const Account a = Nobody();
    int fds[2];
    if (!a.found || ::pipe(fds) != 0) return "(no ordinary user)";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "(fork failed)";
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        // The uid goes last: once it is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(a.gid) != 0 || ::setuid(a.uid) != 0)
            result = "(could not become nobody)";
        else
            result = RunCaught(body);
        std::size_t done = 0;
        // A write to a pipe may take fewer bytes than asked, so the rest is sent from where it
        // stopped.
        while (done < result.size()) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);  // no exit handlers: they belong to the parent
    }
    ::close(fds[1]);
    // Reading to the end comes before waiting: a child whose result exceeds the pipe's buffer
    // blocks until someone reads, and waiting first would hang both.
    std::string result;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) result.append(chunk, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal may have sent part of a result, which is dropped here.
    if (!WIFEXITED(status)) return "(the child process failed)";
    return result;
}

}  // namespace kernmark::testing
