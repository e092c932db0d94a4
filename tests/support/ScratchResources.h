#pragma once
// Points text resources at a folder of the test's own (with an empty Resources/ in it) for the
// lifetime of the object, and back afterwards.
#include "engine/platform/TextResources.h"
#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class ScratchResources {
public:
    ScratchResources() : previous_(engine::TextResources::assetsRoot()) {
        std::filesystem::create_directories(dir_ / "Resources");
        engine::TextResources::setAssetsRoot(dir_.path());
    }
    ~ScratchResources() { engine::TextResources::setAssetsRoot(previous_); }
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

    // Writes the resource `name` (Resources/NAME.json).
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::filesystem::path file(const std::string& name) const {
        return dir_ / "Resources" / (name + ".json");
    }
    // The assets root the resources are under.
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    ScratchDir dir_;
    std::filesystem::path previous_;
};

} // namespace testsupport
