/*
 * Redirects the one shared asset database to a new folder while the object lives. Since each
 * object restores the root it found, nested ones must be destroyed in reverse order of creation.
 */
#pragma once
// A temporary assets folder for scene and asset tests: write files, point the asset database at
// it, and remove it all afterwards.
#include "engine/asset/AssetDatabase.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testsupport {

class ScratchAssets {
public:
    ScratchAssets() {
        // The process id separates test processes running at once; the counter separates objects
        // within one process.
        root_ = std::filesystem::temp_directory_path() /
                ("zorvek-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root_);
        previous_ = engine::AssetDatabase::instance().root();
        engine::AssetDatabase::instance().setRoot(root_.string());
        engine::AssetDatabase::instance().clear();
    }
    ~ScratchAssets() {
        engine::AssetDatabase::instance().clear();
        engine::AssetDatabase::instance().setRoot(previous_);
        // With an error code, remove_all reports failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the folder and restore the root a second time.
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // Writes `text` to Assets/<relative>.
    void write(const std::string& relative, const std::string& text) const {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text can be read once
        // write returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path root_;
    std::string previous_;
};

} // namespace testsupport
