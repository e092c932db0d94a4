#pragma once
// The limits a player's disk can put on the game, made real for a test: file permissions that
// hold even for root, and a small disk that fills up.
#include <filesystem>
#include <string>

namespace testsupport {

// For its lifetime this thread obeys file permissions. Root may otherwise read and write any
// file whatever its mode, so as root the capabilities that override permissions are put aside
// (and given back at the end).
class ObeyFilePermissions {
public:
    ObeyFilePermissions();
    ~ObeyFilePermissions();
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

    // Empty when permissions hold; otherwise why they do not (the test should skip).
    const std::string& unavailable() const { return unavailable_; }

private:
    bool dropped_ = false;
    std::string unavailable_;
};

// A fresh tmpfs of `bytes` mounted on `folder` (an empty folder), seen by this process only: it
// lives in a mount namespace of the process's own, so nothing outside sees it and it goes with
// the process. Mounting needs root; where that is not possible, unavailable() says why.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& unavailable() const { return unavailable_; }
    // Writes a filler file until the disk is full; returns the bytes it took.
    size_t fill() const;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string unavailable_;
};

} // namespace testsupport
