#pragma once
// The screenshot key: each press of "k" writes the screen to screenshots/ssN.png in the player's
// data folder. One instance lives for the whole run: the first to start survives scene loads,
// and a copy that a later scene brings along removes itself. Numbers start at 0 each run and skip
// past pictures already in the folder, so earlier pictures are never overwritten.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <filesystem>

namespace game {

class screenshotScript : public engine::ComponentOf<screenshotScript> {
public:
    // The key that takes a picture.
    static constexpr const char* kKey = "k";
    // The folder under the data folder that receives the pictures.
    static constexpr const char* kFolder = "screenshots";

    // The one live screenshot component, or none.
    static screenshotScript* instance() { return _instance.get(); }

    void onStart() override;
    void onFrame() override;

    // The file the next picture goes to (the counter moved past files already there).
    std::filesystem::path nextFile();
    // Number of the next picture before files already there are skipped.
    int counter() const { return i; }

private:
    static engine::Ref<screenshotScript> _instance;
    int i = 0;
};

} // namespace game
