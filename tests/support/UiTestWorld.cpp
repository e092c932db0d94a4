/*
 * Builds a small UI world whose buttons report to one shared HandlerLog. The constructor sets the
 * screen size and makes the canvas and log that box() and button() then rely on. Clicks go through
 * the UI system as pointer events, not straight to the handler.
 */
#include "tests/support/UiTestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"

namespace testsupport {

UiTestWorld::UiTestWorld(engine::Vector2 screenSize)
    : ui(engine::UiSystem::of(world)), canvas(world.create("Canvas")), screen(screenSize) {
    ui.setScreenSize(screen);
    canvas->add<engine::UiCanvas>();
    log = world.create("Handlers")->add<HandlerLog>();
}

engine::Object* UiTestWorld::box(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                                 engine::Object* parent) {
    engine::Object* o = world.create(name, parent ? parent : canvas);
    auto* r = o->add<engine::UiRect>();
    // Equal anchors pin the box to a single point of its parent, so its size does not stretch with
    // the parent.
    r->anchorMin = r->anchorMax = {0.0f, 0.0f};
    r->pivot = {0.5f, 0.5f};
    r->position = centre;
    r->size = size;
    return o;
}

engine::Object* UiTestWorld::button(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                                    const std::string& method, engine::Object* parent) {
    engine::Object* o = box(name, centre, size, parent);
    o->add<engine::Image>();
    // The handler is named by a string and called on the shared log.
    o->add<engine::Button>()->onClick.push_back({log, method});
    return o;
}

engine::Vector2 UiTestWorld::centreOf(const engine::Object& o) const {
    const engine::Renderer2D::Rect r = ui.rectOf(o);
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void UiTestWorld::click(const engine::Object& o) {
    // Worked out once, so press and release land on the same point even if the press moves the
    // object.
    const engine::Vector2 at = centreOf(o);
    ui.pointerDown(engine::UiSystem::kMousePointer, at);
    ui.pointerUp(engine::UiSystem::kMousePointer, at);
}

void UiTestWorld::draw(engine::Renderer2D& list) {
    list.begin(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ui.draw(list);
}

} // namespace testsupport
