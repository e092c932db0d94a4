#pragma once
// A temporary cache folder for the tests of what the game keeps between runs: named after the
// process and the test, not made until something writes into it, removed (whatever its
// permissions became) afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class CacheFolder {
public:
    CacheFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("zorvek-cache-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ~CacheFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The files in it whose names start with `prefix`.
    std::vector<std::filesystem::path> files(std::string_view prefix = {}) const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        if (std::filesystem::is_directory(path_, ec))
            for (const auto& e : std::filesystem::directory_iterator(path_, ec))
                if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
        return out;
    }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
