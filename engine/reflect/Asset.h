#pragma once
// Shared project data (profiles, shared values, materials, clips, animator controllers). An asset
// is loaded once per path and shared by identity: every reference to the same path is the same
// object, so a value written by one component is seen by all.
#include <memory>
#include <string>

namespace engine {

class Fields;

class Asset {
public:
    virtual ~Asset() = default;

    // The fields an asset file sets, by name (the same visitor components use).
    virtual void describe(Fields&) {}
    // Called once after the fields were read from the file, to build derived data.
    virtual void loaded() {}

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

} // namespace engine
