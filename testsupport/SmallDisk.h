#pragma once
// A small file system of its own (a tmpfs), for tests of what a full disk
// does to a write. Mounting needs root, which `make test` has; elsewhere
// the tests say why they skip.

#include <cstddef>
#include <string>

namespace kernmark::testing {

class SmallDisk {
public:
    // Mounts an empty tmpfs of `bytes` (rounded up to pages) on `folder`,
    // an existing empty folder; unavailable() says why when it cannot.
    SmallDisk(const std::string& folder, std::size_t bytes);
    ~SmallDisk();  // unmounts, and what is on it is gone
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when mounted, else the reason.
    const std::string& unavailable() const { return unavailable_; }
    // Bytes in use.
    std::size_t used() const;
    // Makes the disk `room` bytes larger than what it now holds.
    void LeaveRoom(std::size_t room);

private:
    std::string folder_;
    std::string unavailable_;
};

}  // namespace kernmark::testing
