#pragma once
// A run killed outright (SIGKILL, a power cut) cannot remove its staging
// folder or temporary file; the next run that writes the same output does.
// A writer holds a lock (flock) on what it writes for as long as its
// process lives, and the kernel releases it however the process ends, so a
// name of ours that nobody holds is a leftover, and one that is held
// belongs to a run still writing.

#include <functional>
#include <string>

namespace kernmark {

// Holds `fd`, a file or folder being written, for as long as it is open.
void HoldWhileWriting(int fd);

// Removes each file or folder in `folder` whose name `isLeftover` accepts,
// that belongs to this user and that no living process holds; a folder with
// the files in it. What cannot be removed stays, for the user to see.
void RemoveLeftovers(const std::string& folder, const std::function<bool(const std::string&)>& isLeftover);

}  // namespace kernmark
