#include "game/menus/MenuNavigation.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/input/VirtualAxis.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace game {

namespace {

using Rect = engine::UiSystem::Rect;

// The pointer number of the presses made for Enter and A (no mouse or finger has it).
constexpr int kNavigationPointer = -1;
// A control must lie at least this far ahead (drawable pixels) to be reached in a direction.
constexpr float kAhead = 1.0f;
// Sideways distance counts this much more than distance ahead, so a move keeps to its row or
// column when it can.
constexpr float kSidewaysWeight = 2.0f;

engine::Vector2 centre(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

bool anyKey(const engine::Input& in, std::initializer_list<const char*> keys, bool down) {
    for (const char* k : keys)
        if (down ? in.getKeyDown(k) : in.getKey(k)) return true;
    return false;
}

struct PadCodes {
    int stickX = engine::InputSettings::controllerAxisCode("leftx");
    int stickY = engine::InputSettings::controllerAxisCode("lefty");
    int submit = engine::InputSettings::controllerButtonCode("a");
    int cancel = engine::InputSettings::controllerButtonCode("b");
};

const PadCodes& pad() {
    static const PadCodes codes;
    return codes;
}

} // namespace

std::vector<engine::Object*> MenuNavigation::controls() const {
    std::vector<engine::Object*> out;
    std::vector<engine::Button*> buttons;
    object()->getAllInChildren(buttons);
    for (engine::Button* b : buttons)
        if (b->isActiveAndEnabled() && b->interactable) out.push_back(b->object());
    std::vector<engine::Toggle*> toggles;
    object()->getAllInChildren(toggles);
    for (engine::Toggle* t : toggles)
        if (t->isActiveAndEnabled() && t->interactable) out.push_back(t->object());
    std::vector<engine::Slider*> sliders;
    object()->getAllInChildren(sliders);
    for (engine::Slider* s : sliders)
        if (s->isActiveAndEnabled() && s->interactable) out.push_back(s->object());
    return out;
}

engine::UiSelectable* MenuNavigation::controlOn(engine::Object* o) const {
    if (!o || !o->activeInHierarchy() || !o->isDescendantOf(object())) return nullptr;
    engine::UiSelectable* c = nullptr;
    if (auto* b = o->get<engine::Button>(); b && b->isActiveAndEnabled())
        c = b;
    else if (auto* t = o->get<engine::Toggle>(); t && t->isActiveAndEnabled())
        c = t;
    else if (auto* s = o->get<engine::Slider>(); s && s->isActiveAndEnabled())
        c = s;
    return c && c->interactable ? c : nullptr;
}

engine::Object* MenuNavigation::selected() const {
    engine::Object* o = selected_.get();
    return controlOn(o) ? o : nullptr;
}

bool MenuNavigation::highlightShown() const {
    return awake_ && selected();
}

engine::Object* MenuNavigation::defaultControl() const {
    if (engine::Object* first = firstSelected.get(); controlOn(first)) return first;
    const engine::UiSystem& ui = engine::UiSystem::of(world());
    engine::Object* best = nullptr;
    Rect bestRect;
    for (engine::Object* o : controls()) {
        const Rect r = ui.rectOf(*o);
        if (!best || r.y < bestRect.y - kAhead || (r.y <= bestRect.y + kAhead && r.x < bestRect.x)) {
            best = o;
            bestRect = r;
        }
    }
    return best;
}

void MenuNavigation::select(engine::Object* control) {
    if (!controlOn(control)) return;
    selected_ = control;
    awake_ = true;
    if (engine::Object* h = highlight.get()) {
        h->setParent(control, false);
        h->setActive(true);
    }
    scrollIntoView(*control);
}

bool MenuNavigation::wake() {
    if (highlightShown()) return true;
    engine::Object* at = selected();
    select(at ? at : defaultControl());
    return false;
}

void MenuNavigation::hideHighlight() {
    awake_ = false;
    if (engine::Object* h = highlight.get()) h->setActive(false);
}

void MenuNavigation::move(Direction d) {
    if (!wake()) return;
    engine::Object* from = selected();
    // Sideways on a slider changes its value, with its handlers, as dragging it would.
    if (auto* slider = from->get<engine::Slider>();
        slider && (d == Direction::Left || d == Direction::Right)) {
        const float step = (slider->maxValue - slider->minValue) * kSliderStep;
        const float before = slider->value();
        slider->setValue(before + (d == Direction::Right ? step : -step));
        if (slider->value() != before)
            engine::UiCall::invokeAll(slider->onValueChanged, *slider, slider->value());
        return;
    }
    const engine::UiSystem& ui = engine::UiSystem::of(world());
    const engine::Vector2 a = centre(ui.rectOf(*from));
    engine::Object* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Object* o : controls()) {
        if (o == from) continue;
        const engine::Vector2 delta = centre(ui.rectOf(*o)) - a;
        const bool vertical = d == Direction::Up || d == Direction::Down;
        const float ahead = d == Direction::Down    ? delta.y
                            : d == Direction::Up    ? -delta.y
                            : d == Direction::Right ? delta.x
                                                    : -delta.x;
        if (ahead < kAhead) continue;
        const float score = ahead + kSidewaysWeight * std::abs(vertical ? delta.x : delta.y);
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    if (best) select(best);
}

namespace {

// The press or release over a control's centre that a tap gives.
engine::UiPointer tapOn(const engine::UiSystem& ui, engine::Object& o) {
    engine::UiPointer p;
    p.id = kNavigationPointer;
    p.rect = ui.rectOf(o);
    p.scale = ui.scaleOf(o);
    p.position = p.pressPosition = centre(p.rect);
    return p;
}

// The button or toggle on an object, shown or not.
engine::UiSelectable* pressableOn(engine::Object& o) {
    if (auto* b = o.get<engine::Button>()) return b;
    if (auto* t = o.get<engine::Toggle>()) return t;
    return nullptr;
}

} // namespace

void MenuNavigation::submit() {
    press();
    release();
}

void MenuNavigation::press() {
    if (!wake()) return;
    engine::Object* o = selected();
    // A slider has nothing to press.
    if (!o || o->get<engine::Slider>()) return;
    engine::UiSelectable* control = pressableOn(*o);
    if (!control) return;
    armed_ = o;
    control->pointerDown(tapOn(engine::UiSystem::of(world()), *o));
}

void MenuNavigation::release() {
    engine::Object* o = armed_.get();
    armed_.reset();
    if (!o) return;
    engine::UiSelectable* control = pressableOn(*o);
    if (!control) return;
    // Released over the control it went down on, and still usable there: a click.
    control->pointerUp(tapOn(engine::UiSystem::of(world()), *o), controlOn(o) && o == selected());
}

void MenuNavigation::scrollIntoView(engine::Object& control) {
    const engine::UiSystem& ui = engine::UiSystem::of(world());
    for (engine::Object* p = control.parent(); p && p != object(); p = p->parent()) {
        engine::ScrollList* list = p->get<engine::ScrollList>();
        if (!list) continue;
        const Rect view = ui.rectOf(*p);
        const Rect item = ui.rectOf(control);
        const float scale = ui.scaleOf(*p);
        if (scale <= 0.0f) return;
        const float margin = list->padding * scale;
        float offset = list->scrollOffset();
        if (item.y < view.y + margin)
            offset -= (view.y + margin - item.y) / scale;
        else if (item.y + item.height > view.y + view.height - margin)
            offset += (item.y + item.height - (view.y + view.height - margin)) / scale;
        list->setScrollOffset(std::max(0.0f, offset));
        return;
    }
}

std::array<bool, 4> MenuNavigation::directionsHeld() const {
    const engine::Input& in = engine::Input::of(world());
    const float dpadX = in.controllerAxis(engine::VirtualAxis::kDpadX);
    const float dpadY = in.controllerAxis(engine::VirtualAxis::kDpadY);
    const float stickX = in.controllerAxis(pad().stickX);
    const float stickY = in.controllerAxis(pad().stickY);
    // Screen directions: controller y grows downwards, as the menu's coordinates do.
    return {anyKey(in, {"Up", "W"}, false) || dpadY < -0.5f || stickY < -kStickThreshold,
            anyKey(in, {"Down", "S"}, false) || dpadY > 0.5f || stickY > kStickThreshold,
            anyKey(in, {"Left", "A"}, false) || dpadX < -0.5f || stickX < -kStickThreshold,
            anyKey(in, {"Right", "D"}, false) || dpadX > 0.5f || stickX > kStickThreshold};
}

bool MenuNavigation::submitHeldNow() const {
    const engine::Input& in = engine::Input::of(world());
    return anyKey(in, {"Return", "Keypad Enter", "Space"}, false) || in.controllerButton(pad().submit);
}

void MenuNavigation::onEnable() {
    sinceShown_ = 0.0f;
    // What is held as the menu shows was pressed for something else.
    const engine::Input& in = engine::Input::of(world());
    submitHeld_ = submitHeldNow();
    cancelHeld_ = in.controllerButton(pad().cancel);
    // A press left over from the last time the panel showed comes to nothing.
    if (engine::Object* o = armed_.get())
        if (engine::UiSelectable* control = pressableOn(*o))
            control->pointerUp(tapOn(engine::UiSystem::of(world()), *o), false);
    armed_.reset();
    if (showAtStart) {
        engine::Object* at = selected();
        select(at ? at : defaultControl());
    }
}

bool MenuNavigation::covered() const {
    engine::Object* o = selected();
    if (!o) o = defaultControl();
    if (!o) return false;
    const engine::UiSystem& ui = engine::UiSystem::of(world());
    const engine::Object* top = ui.objectAt(centre(ui.rectOf(*o)));
    return top && top != object() && !top->isDescendantOf(object());
}

void MenuNavigation::onFrame() {
    const engine::Input& in = engine::Input::of(world());
    sinceShown_ += time().unscaledDeltaTime;
    // Something drawn over the menu (an advert, a review prompt) takes the keys it needs itself:
    // a key acts only where a tap would reach.
    const bool over = covered();
    // The mouse or a finger takes over: the highlight goes until the next key.
    if (awake_ && (in.getMouseButtonDown(1) || engine::UiSystem::of(world()).pointersDown() > 0))
        hideHighlight();

    const std::array<bool, 4> held = directionsHeld();
    const float dt = time().unscaledDeltaTime;
    for (size_t i = 0; i < held_.size(); ++i) {
        Held& h = held_[i];
        const auto d = static_cast<Direction>(i);
        if (!held[i]) {
            h.down = false;
        } else if (!h.down) {
            h.down = true;
            h.wait = kRepeatDelay;
            if (!over) move(d);
        } else if ((h.wait -= dt) <= 0.0f) {
            h.wait += kRepeatInterval;
            if (!over) move(d);
        }
    }

    // Enter, Space and A act as a finger does: the control goes down with the press and clicks
    // when it is let go, so the press that starts a game is not also the game's first flap.
    const bool submitDown = submitHeldNow();
    const bool padCancel = in.controllerButton(pad().cancel);
    const bool submitPressed = submitDown && !submitHeld_;
    const bool submitReleased = !submitDown && submitHeld_;
    const bool cancelPressed = in.getKeyDown("Escape") || (padCancel && !cancelHeld_);
    submitHeld_ = submitDown;
    cancelHeld_ = padCancel;
    if (sinceShown_ < pressDelay || over) return;
    if (submitPressed) press();
    if (submitReleased) release();
    if (cancelPressed) engine::UiCall::invokeAll(onCancel, *this);
}

void MenuNavigation::describe(engine::Fields& f) {
    f.field("highlight", highlight);
    f.field("firstSelected", firstSelected);
    f.field("onCancel", onCancel);
    f.field("showAtStart", showAtStart);
    f.field("pressDelay", pressDelay);
}

} // namespace game
