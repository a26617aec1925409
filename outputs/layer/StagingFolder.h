#pragma once
// An output is written whole into a private folder beside its final place,
// then moved there by rename, which replaces a file of the same name in one
// step: a reader sees the old output or the new one, never part of either,
// and a write that fails leaves the old output as it was. Whatever is left
// in the folder goes with it; a signal that ends the program removes it
// too, and a folder left by a run killed outright is removed by the next
// run that writes the same output (conversion/Leftovers.h).

#include <string>
#include <string_view>
#include <vector>

#include "conversion/UnfinishedFiles.h"

namespace kernmark::layer {

class StagingFolder {
public:
    // A new hidden folder ".NAME-XXXXXX" in `folder`, after the leftovers
    // of that name are removed, on the list of `unfinished` (which may be
    // null) while it exists. LayerError, in the words of a file error, when
    // it cannot be made.
    StagingFolder(const std::string& folder, const std::string& name, UnfinishedFiles* unfinished);
    ~StagingFolder();  // removes the folder and what is left in it
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    std::string PathOf(const std::string& fileName) const { return path_ + "/" + fileName; }
    // The folder's own name, unique in its folder.
    std::string name() const { return path_.substr(path_.rfind('/') + 1); }

    // Writes `bytes` as a new file of the folder, every write checked;
    // LayerError, in the words of a file error, when one fails.
    void Store(const std::string& fileName, std::string_view bytes) const;

    // Moves each of `fileNames` that was written into the final folder, in
    // the order given, over any file of that name, then removes the files `staleNames` from
    // the final folder where the new output has none of that name. Every
    // file reaches the disk before it is moved. Each file is replaced in one
    // step; a set of several files is not: a reader that opens the set while
    // it is being moved can see new and old files together. LayerError when
    // a file cannot be moved; nothing is moved when one cannot be, as far as
    // can be known before (a folder in the way, another user's file in a
    // shared folder).
    void MoveIntoPlace(const std::vector<std::string>& fileNames, const std::vector<std::string>& staleNames);

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;  // held while the folder exists
    UnfinishedFiles* unfinished_;
    int ticket_ = -1;
};

}  // namespace kernmark::layer
