#pragma once
// What a file replaced in one step needs: the file a symbolic link stands
// for, and a temporary file beside it that a rename can make that file
// without changing who may do what with it.

#include <sys/stat.h>

#include <string>

namespace kernmark {

// The last target of the chain of symbolic links at `path` (which need not
// exist yet); `path` itself when it is no link. A file kept elsewhere and
// linked in stays linked: its target is what gets replaced.
std::string LinkTarget(const std::string& path);

// Whether `candidate` is a name CreateTemporaryBeside gives for a file
// named `finalName`: ".FINAL.<pid>.<attempt>.tmp".
bool IsTemporaryNameOf(const std::string& candidate, const std::string& finalName);

// Creates a hidden temporary file beside `target` with the owner, group and
// mode of `existing` (the file it will replace), or, when `existing` is
// null, the mode a new file gets (0666 less the umask). Returns its
// descriptor and sets `name`; -1 with errno set when that cannot be done
// (nothing is then left behind).
int CreateTemporaryBeside(const std::string& target, const struct stat* existing, std::string& name);

}  // namespace kernmark
