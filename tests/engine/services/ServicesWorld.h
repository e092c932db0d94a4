#pragma once
// A headless world for the services: the real UI on a 1920 x 1080 screen, the input with no
// settings of its own but keys the test presses, and a scratch assets folder holding a house
// advert card and a review panel made of engine parts only.
#include "engine/core/World.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchAssets.h"

#include <string>

namespace servicestest {

class ServicesWorld {
public:
    static constexpr const char* kCardPrefab = "Assets/Prefabs/Card.json";
    static constexpr const char* kPanelPrefab = "Assets/Prefabs/Panel.json";

    ServicesWorld();

    // Frames of 1/60 s for at least this long.
    void run(float seconds);
    // A key by its SDL name pressed for one frame.
    void key(const std::string& name);
    // The mouse pressed and released at an object's centre.
    void click(const engine::Object& o);

    testsupport::LogRecorder log;
    testsupport::ScratchAssets assets;
    engine::World world;
};

} // namespace servicestest
