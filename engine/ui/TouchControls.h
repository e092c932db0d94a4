#pragma once
// The on-screen controls of a touch screen (a stick, flap and stall buttons) on a desktop: shown
// while the player uses them, out of the way while the player flies by keyboard or controller.
//
// They show at the start, whenever a finger touches the screen anywhere, and whenever the mouse
// presses one of them (they answer the press as well, faded or not). Once the keyboard or a
// controller is played after that, they stay for `fadeAfter` more seconds and then fade out over
// `fadeSeconds`. With keepShown (a setting for the whole run) they never fade.
//
// The component sits on the object that holds the controls, next to the UiGroup whose alpha it
// sets. It counts real time, so a paused game (time scale 0) does not freeze it.
#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

class UiGroup;

class TouchControls : public ComponentOf<TouchControls> {
public:
    // The setting: when true, touch controls never fade (for the whole run; the app's
    // --touch-controls flag and the options set it).
    static inline bool keepShown = false;

    // Seconds from the first keyboard or controller play after the last touch or click until they
    // fade.
    float fadeAfter = 6.0f;
    // How long fading out takes, and fading in again, seconds.
    float fadeSeconds = 0.6f;
    float showSeconds = 0.15f;

    void describe(Fields& f) override;
    void onStart() override;
    void onFrame() override;

    // Whether the controls are (or are becoming) shown, and how visible they are now (0..1).
    bool shown() const { return shown_; }
    float visibility() const { return visibility_; }

private:
    // A touch anywhere, or a press of the mouse on these controls, since the last frame.
    bool touchedSinceLastFrame();

    UiGroup* group_ = nullptr;
    bool shown_ = true;
    float visibility_ = 1.0f;
    // Whether keyboard or controller play is being counted, and for how long it has gone on.
    bool counting_ = false;
    float played_ = 0.0f;
    uint64_t seenPresses_ = 0;
};

} // namespace engine
