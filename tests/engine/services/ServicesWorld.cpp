/*
 * Sets up a small world for the service tests and drives it by hand. The constructor registers the
 * types and writes both prefabs first, so that a provider can build its card or panel from them
 * later. Time moves only in steps of 1/60 s, through run() and key(). A click runs no frame of its
 * own, so a test calls run() after it before looking at the result.
 */
#include "tests/engine/services/ServicesWorld.h"

#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/input_camera/InjectedInput.h"
#include "tests/support/BirdTestWorld.h"

#include <cmath>

namespace servicestest {

namespace {

// Close starts inactive, and its button calls back to the HouseAdvert on the root through id 1.
// The countdown and closeButton references are what the advert tests read. Its sortOrder of 100 is
// above the panel's 90.
const char* const kCard = R"({"name": "Card", "id": 1,
  "components": [
    {"type": "UiCanvas", "fields": {"sortOrder": 100}},
    {"type": "HouseAdvert", "fields": {"countdown": {"ref": 2, "component": "Text"}, "closeButton": {"ref": 3}}}],
  "children": [
    {"name": "Backdrop", "components": [{"type": "Image", "fields": {"color": "000000"}}]},
    {"name": "Seconds", "id": 2, "components": [
      {"type": "UiRect", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "position": [-100, 100], "size": [120, 120]}},
      {"type": "Text", "fields": {"text": "?", "fontSize": 60}}]},
    {"name": "Close", "id": 3, "active": false, "components": [
      {"type": "UiRect", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "position": [-150, 100], "size": [240, 100]}},
      {"type": "Image", "fields": {"color": "FFFFFF"}},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": 1, "component": "HouseAdvert"}, "method": "Close"}]}}]}
  ]})";

// The review tests look up Rate and NotNow by these names.
const char* const kPanel = R"({"name": "Panel", "id": 1,
  "components": [{"type": "UiCanvas", "fields": {"sortOrder": 90}}, {"type": "ReviewPanel"}],
  "children": [
    {"name": "Rate", "components": [
      {"type": "UiRect", "fields": {"position": [-200, 0], "size": [300, 100]}},
      {"type": "Image", "fields": {"color": "00AA00"}},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": 1, "component": "ReviewPanel"}, "method": "Rate"}]}}]},
    {"name": "NotNow", "components": [
      {"type": "UiRect", "fields": {"position": [200, 0], "size": [300, 100]}},
      {"type": "Image", "fields": {"color": "555555"}},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": 1, "component": "ReviewPanel"}, "method": "Dismiss"}]}}]}
  ]})";

} // namespace

ServicesWorld::ServicesWorld() {
    testsupport::registerAllTypes();
    assets.write("Prefabs/Card.json", kCard);
    assets.write("Prefabs/Panel.json", kPanel);
    engine::UiSystem::of(world).setScreenSize({1920, 1080});
    engine::Input::of(world).setSettings(std::make_shared<engine::InputSettings>());
}

void ServicesWorld::run(float seconds) {
    // Rounds up to whole frames: 0.05 s gives 3. The small amount taken off keeps a product a hair
    // above a whole number from costing one frame more.
    const int frames = static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f));
    for (int i = 0; i < frames; ++i)
        world.frame(1.0f / 60.0f);
}

void ServicesWorld::key(const std::string& name) {
    // The key is down for exactly one frame. The release is only injected, so the world meets it
    // on the next frame.
    inputtest::injectKey(engine::Input::of(world), name, true);
    world.frame(1.0f / 60.0f);
    inputtest::injectKey(engine::Input::of(world), name, false);
}

void ServicesWorld::click(const engine::Object& o) {
    auto& ui = engine::UiSystem::of(world);
    const auto r = ui.rectOf(o);
    const engine::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
    // Down and up at the centre of the same rectangle with the same pointer id, which makes it a
    // click and not a drag.
    ui.pointerDown(1, c);
    ui.pointerUp(1, c);
}

} // namespace servicestest
