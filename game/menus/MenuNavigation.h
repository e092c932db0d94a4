#pragma once
// Keyboard and controller use of a menu, on the object of its canvas (or of a panel). The arrow
// keys (and W, A, S, D), the controller's d-pad and its left stick move a highlight from control
// to control: to the nearest button or toggle in that direction on screen, scrolling a scroll
// list so that the highlighted control is in view. Enter, Space or the controller's A press the
// highlighted control as a finger would: it goes down with the key and clicks when the key is let
// go (so the press that starts a game is not also its first flap); Escape or B run `onCancel`
// (back, done). A held direction
// repeats. The highlight shows at the first key or controller press (that press only shows it)
// and hides again when the mouse or a finger presses; mouse and touch work as ever. While
// something outside the menu covers its controls (an advert, a prompt), keys and buttons do
// nothing here: a key acts only where a tap would reach.
//
// The controls are every shown, interactable Button, Toggle and Slider below this object, looked
// up at each press, so buttons made at run time (copied from a template) take part. Left and
// right on a highlighted slider move its value a step instead of the highlight, as a drag would.
//
// A menu that keyboard and controller players land in can show its highlight from the moment it
// shows (`showAtStart`), so the first Enter or A already presses; and it can ignore presses for a
// moment after it shows (`pressDelay`), so a key still being hammered from the game before does
// not press a button of the results at once.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiCall.h"

#include <array>
#include <vector>

namespace engine {
class UiSelectable;
}

namespace game {

class MenuNavigation : public engine::ComponentOf<MenuNavigation> {
public:
    // A held direction moves again after this long, then at this interval (real seconds: menus
    // also work while game time stands still).
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatInterval = 0.12f;
    // How far the left stick must lean to count as a direction.
    static constexpr float kStickThreshold = 0.5f;
    // A slider moves this part of its range per step.
    static constexpr float kSliderStep = 0.1f;

    // Shown over the highlighted control: it becomes the control's last child and should stretch
    // over its parent (UiRect anchors [0, 0] to [1, 1]) and let pointers through.
    engine::Ref<engine::Object> highlight;
    // The control highlighted first; the top-left control when not set.
    engine::Ref<engine::Object> firstSelected;
    // Escape and the controller's B.
    std::vector<engine::UiCall> onCancel;
    // Highlight the first control as soon as the menu shows (each time it shows).
    bool showAtStart = false;
    // Real seconds after the menu shows during which Enter, A, Escape and B do nothing.
    float pressDelay = 0.0f;

    enum class Direction { Up, Down, Left, Right };

    // The highlighted control's object; null while nothing is highlighted.
    engine::Object* selected() const;
    bool highlightShown() const;
    // Highlights a control (the object of a Button or Toggle below this object) and shows the
    // highlight.
    void select(engine::Object* control);
    // What a press of a direction does, and a press and release of Enter (a click at once).
    void move(Direction d);
    void submit();
    // Enter, Space or A going down over the highlighted control, and coming up again (the click).
    void press();
    void release();

    void onFrame() override;
    void onEnable() override;
    void describe(engine::Fields& f) override;

private:
    struct Held {
        bool down = false;
        float wait = 0.0f; // until the next repeat
    };
    // The objects of the usable controls.
    std::vector<engine::Object*> controls() const;
    engine::UiSelectable* controlOn(engine::Object* o) const;
    engine::Object* defaultControl() const;
    // A key or controller press: true when it may act, false when it only showed the highlight.
    bool wake();
    // Enter, Space or the controller's A held now.
    bool submitHeldNow() const;
    // Something outside this menu (an advert, a prompt) lies over its highlighted control.
    bool covered() const;
    void hideHighlight();
    void scrollIntoView(engine::Object& control);
    std::array<bool, 4> directionsHeld() const;

    engine::Ref<engine::Object> selected_;
    std::array<Held, 4> held_{};
    bool awake_ = false; // the highlight is shown (after a key or controller press)
    bool submitHeld_ = false;
    bool cancelHeld_ = false;
    float sinceShown_ = 0.0f;
    // The control that Enter or A went down on, clicked when it comes up.
    engine::Ref<engine::Object> armed_;
};

} // namespace game
