#pragma once
// Loading scenes by name (Assets/Scenes/NAME.json). A load requested during a frame happens at its
// end; objects kept across loads stay. A scene that cannot be read is refused with one message and
// the running scene stays as it is.
#include "engine/core/System.h"
#include "engine/scene/SceneLoader.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneManager : public System {
public:
    // Longest scene name accepted.
    static constexpr size_t kMaxNameLength = 64;
    // Scene names are plain: letters, digits, '-' and '_'.
    static bool isPlainName(std::string_view name);

    // The names of the scenes in the assets folder, sorted.
    static std::vector<std::string> sceneNames();

    // Requests a load at the end of this frame; false (and one log line) for a name that is not plain.
    bool load(std::string_view name);
    // Loads at once; false with the message logged (an error) when the scene is refused or there is
    // no scene of that name (the message then lists the scenes there are). Only between frames:
    // from inside a frame (a component's callback, a UI handler) it would delete objects the frame
    // is still visiting, which stops at ZV_ASSERT; use load() there.
    bool loadNow(World& world, std::string_view name);
    // Runs before every scene load, in every world (the game looks whether its save file was
    // replaced, so the scene shows the progress the file holds). Empty: nothing runs.
    static void setBeforeLoad(std::function<void()> step);

    // The message of the last refused scene, empty when the last load worked.
    const std::string& lastError() const { return lastError_; }
    const std::string& currentScene() const { return current_; }
    const SceneSettings& settings() const { return settings_; }
    bool loadPending() const { return pending_.has_value(); }

    int order() const override { return 1000; }
    void endOfFrame(World& world) override;

private:
    // False, with the message logged, for a name that is not plain.
    bool acceptName(std::string_view name);
    std::optional<std::string> pending_;
    // The requested load is running at the end of a frame, where the frame visits no more objects.
    bool endingFrame_ = false;
    std::string current_;
    std::string lastError_;
    SceneSettings settings_;
};

} // namespace engine
