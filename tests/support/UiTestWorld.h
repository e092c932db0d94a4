#pragma once
// A headless world with one UI canvas on a screen of a chosen size (1920 x 1080, the reference, by
// default), and a few helpers to build controls and press them. No window and no renderer: the UI
// draws into a Renderer2D list of the test's own when asked.
#include "engine/core/Vector2.h"
#include "engine/core/World.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HandlerLog.h"

#include <string>

namespace testsupport {

class UiTestWorld {
public:
    explicit UiTestWorld(engine::Vector2 screen = {1920.0f, 1080.0f});

    // An object with a UiRect under `parent` (the canvas when null), its centre at `centre`
    // reference pixels from the parent's top left.
    engine::Object* box(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                        engine::Object* parent = nullptr);
    // A button on a plain image that calls `method` on the log.
    engine::Object* button(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                           const std::string& method, engine::Object* parent = nullptr);

    // Where an object's centre is on the screen, in drawable pixels.
    engine::Vector2 centreOf(const engine::Object& o) const;
    // The mouse pressed and released at the object's centre.
    void click(const engine::Object& o);
    // One frame of 1/60 s.
    void frame() { world.frame(1.0f / 60.0f); }
    // Draws every canvas into `list` at the screen size.
    void draw(engine::Renderer2D& list);

    engine::World world;
    engine::UiSystem& ui;
    engine::Object* canvas;
    HandlerLog* log;
    engine::Vector2 screen;
};

} // namespace testsupport
