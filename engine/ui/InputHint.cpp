/*
 * Asks the input system each frame which device was used last and puts the matching words into the
 * Text on the same object, so a change of device shows without any event.
 */
#include "engine/ui/InputHint.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Text.h"

#include <utility>

namespace engine {

void InputHint::describe(Fields& f) {
    f.field("touch", touch);
    f.field("keys", keys);
    f.field("pad", pad);
}

void InputHint::say(std::string touchWords, std::string keysWords, std::string padWords) {
    touch = std::move(touchWords);
    keys = std::move(keysWords);
    pad = std::move(padWords);
    show();
}

void InputHint::onEnable() {
    show();
}

void InputHint::onFrame() {
    show();
}

// Does nothing without a Text. With no Input system the device counts as Pointer, which selects
// `touch`.
void InputHint::show() {
    Text* text = get<Text>();
    if (!text) return;
    const Input* in = world().findSystem<Input>();
    const Input::Device device = in ? in->lastDevice() : Input::Device::Pointer;
    const std::string& words = device == Input::Device::Keyboard     ? keys
                               : device == Input::Device::Controller ? pad
                                                                     : touch;
    // Runs every frame, so the string is copied only when the words differ.
    if (text->text != words) text->text = words;
}

} // namespace engine
