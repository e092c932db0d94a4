#pragma once
// Points the progress store DB at a fresh settings store in a temporary folder, with every DB
// member at its initial value, and puts DB back the same way afterwards.
#include "engine/platform/SettingsStore.h"
#include "tests/support/ScratchDir.h"

#include <memory>

namespace testsupport {

class ScratchProgress {
public:
    ScratchProgress();
    ~ScratchProgress();
    ScratchProgress(const ScratchProgress&) = delete;
    ScratchProgress& operator=(const ScratchProgress&) = delete;

    // What the game's next launch sees: the store opened afresh from its file and every DB
    // member back at its process-start value.
    void relaunch();
    // Every DB member back at its process-start value.
    static void resetMembers();

    engine::SettingsStore& store() { return *store_; }
    const std::filesystem::path& file() const { return file_; }
    const ScratchDir& dir() const { return dir_; }

private:
    ScratchDir dir_;
    std::filesystem::path file_;
    std::shared_ptr<engine::SettingsStore> store_;
};

} // namespace testsupport
