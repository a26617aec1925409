#pragma once
// Permission bits do not stop root, and `make test` runs as root. Tests of
// what an ordinary user may not do run their body in a child process that
// has become one (nobody:nogroup); run by an ordinary user, they run as is.

#include <functional>
#include <string>

namespace kernmark::testing {

// Empty when bodies can run as an ordinary user, else the reason why not.
std::string OrdinaryUserUnavailable();

// The same for a body that starts `program`: the build may lie where the
// ordinary user cannot reach it (under /root, say).
std::string OrdinaryUserCannotRun(const std::string& program);

// Gives `path` to the ordinary user, so that its mode bits, not its owner,
// decide what the user may do. Does nothing when not root.
void GiveToOrdinaryUser(const std::string& path);

// Runs `body` as the ordinary user and returns its result; an exception
// that leaves it comes back as "exception: <what>".
std::string AsOrdinaryUser(const std::function<std::string()>& body);

}  // namespace kernmark::testing
