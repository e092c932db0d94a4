// A menu written as scene data: the types and field names scene files use, and handlers bound by
// name through references.
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/HandlerLog.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

namespace {

// The ids exist for the references: 2 is the HandlerLog component and 1 the object that carries
// it, so Play's two click handlers cover both kinds of target. Positions are in reference pixels
// with y growing downwards, so -40 from an anchor at the bottom edge lies 40 above it. Where the
// two anchors differ, size is added to the span between them: Label, with anchors 0 to 1 and size
// 0, covers exactly its parent, which puts it in the way of a press on Play.
constexpr const char* kMenu = R"({
  "objects": [
    { "name": "Handlers", "id": 1, "components": [ { "type": "HandlerLog", "id": 2 } ] },
    { "name": "Canvas", "id": 10,
      "components": [ { "type": "UiCanvas", "fields": { "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5 } } ],
      "children": [
        { "name": "Play", "id": 11, "components": [
            { "type": "UiRect", "fields": { "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                           "position": [0, -40], "size": [400, 120] } },
            { "type": "Image", "fields": { "color": "3080FF", "cornerRadius": 24 } },
            { "type": "Button", "fields": { "onClick": [ { "target": {"ref": 2}, "method": "Hit" },
                                                         { "target": {"ref": 1}, "method": "Up" } ] } } ],
          "children": [
            { "name": "Label", "components": [
                { "type": "UiRect", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } },
                { "type": "Text", "fields": { "text": "PLAY", "fontSize": 48, "color": "FFFFFF" } } ] } ] },
        { "name": "Music", "components": [
            { "type": "UiRect", "fields": { "position": [0, 0], "size": [400, 40] } },
            { "type": "Slider", "fields": { "value": 0.5, "onValueChanged": [ { "target": {"ref": 2}, "method": "Amount" } ] } } ] },
        { "name": "Sound", "components": [
            { "type": "UiRect", "fields": { "position": [0, 100], "size": [60, 60] } },
            { "type": "Toggle", "fields": { "isOn": true, "onValueChanged": [ { "target": {"ref": 2}, "method": "Flag" } ] } } ] },
        { "name": "Stick", "components": [
            { "type": "UiRect", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1], "position": [250, -250], "size": [300, 300] } },
            { "type": "Joystick", "fields": { "deadZone": 0.2, "axes": "Both" } } ] },
        { "name": "Levels", "components": [
            { "type": "UiRect", "fields": { "anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5], "size": [300, 0] } },
            { "type": "ScrollList", "fields": { "spacing": 8, "padding": 12, "columns": 1 } } ] },
        { "name": "Flap", "components": [
            { "type": "UiRect", "fields": { "position": [600, 300] } },
            { "type": "PointerEvents", "fields": { "onPointerDown": [ { "target": {"ref": 2}, "method": "Down" } ] } } ] }
      ] }
  ]
})";

// The type names must be registered before the scene is loaded, since the loader has only the text
// of each type to go by. HandlerLog belongs to the test support and is registered separately from
// the engine's own types.
TEST(SceneUi, a_menu_from_scene_data_works_by_the_names_it_is_written_with) {
    engine::registerUiTypes();
    engine::TypeRegistry::instance().addComponent<testsupport::HandlerLog>("HandlerLog");
    testsupport::ScratchAssets assets;
    // The scene is loaded below by its bare name, menu, which stands for this path, so the file
    // has to be written first.
    assets.write("Scenes/menu.json", kMenu);
    engine::World world;
    ASSERT_TRUE(world.system<engine::SceneManager>().loadNow(world, "menu"))
        << world.system<engine::SceneManager>().lastError();
    auto& ui = engine::UiSystem::of(world);
    // 1280 / 1920 and 720 / 1080 are both 2/3, so the scale is the same whichever way
    // matchWidthOrHeight leans.
    ui.setScreenSize({1280, 720});
    world.frame(1.0f / 60.0f);

    engine::Object* play = world.findObject("Play");
    // Play's 400 x 120 becomes about 266.7 x 80. Its bottom edge is at 720 - 26.7 = 693.3 and its
    // centre at (640, 653.3), where the press below lands.
    const auto r = ui.rectOf(*play);
    // Centred, 40 reference pixels above the bottom, at two thirds scale.
    EXPECT_NEAR(r.x + r.width * 0.5f, 640.0f, 1e-3f);
    EXPECT_NEAR(r.y + r.height, 720.0f - 40.0f * 2.0f / 3.0f, 1e-3f);

    auto* log = world.findObject("Handlers")->get<testsupport::HandlerLog>();
    const engine::Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    ui.pointerDown(engine::UiSystem::kMousePointer, at); // on the label: the press goes to the button
    ui.pointerUp(engine::UiSystem::kMousePointer, at);
    // The handlers run in the order they are written, Hit through the component and Up through the
    // object. The exact match also shows that loading Music's value and Sound's state raised
    // neither Amount nor Flag.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Hit", "Up"}));

    // These values differ from nothing but the scene's fields: no pointer has touched the three
    // controls, so what they hold here is what loading gave them.
    EXPECT_TRUE(world.findObject("Sound")->get<engine::Toggle>()->isOn());
    EXPECT_FLOAT_EQ(world.findObject("Music")->get<engine::Slider>()->value(), 0.5f);
    EXPECT_FLOAT_EQ(world.findObject("Stick")->get<engine::Joystick>()->deadZone, 0.2f);
}

} // namespace
