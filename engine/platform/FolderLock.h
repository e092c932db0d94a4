#pragma once
// One copy of the game owns a data folder at a time: it holds an advisory lock on a small file in
// the folder while it runs. The system drops the lock when the process ends, however it ends (a
// kill included), so a lock left by a copy that is gone never blocks the next start.
#include <filesystem>
#include <string_view>

namespace engine {

class FolderLock {
public:
    // The file the lock is taken on; it stays in the folder and holds nothing.
    static constexpr std::string_view kFileName = "zorvek.lock";

    enum class State {
        Owned,         // this process holds the folder
        HeldElsewhere, // another process holds it: this one must not write there
        Unavailable,   // no lock can be taken (no such folder, no rights): nothing to share either
    };

    // Tries the lock at once, without waiting.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    bool heldElsewhere() const { return state_ == State::HeldElsewhere; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace engine
