/*
 * Waits for the player to dismiss or rate, then removes its object and calls the callback given to
 * open. Input, Dismiss, Rate and destruction all end in close, where done_ makes only the first
 * one count.
 */
#include "engine/services/ReviewPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"

namespace engine {

void ReviewPanel::describe(Fields& f) {
    f.field("dismissKey", dismissKey);
    f.field("dismissInput", dismissInput);
    f.method("Dismiss", [this] { Dismiss(); });
    f.method("Rate", [this] { Rate(); });
}

void ReviewPanel::open(std::function<void()> closed) {
    closed_ = std::move(closed);
    done_ = false;
}

void ReviewPanel::onFrame() {
    const Input& in = Input::of(world());
    if ((!dismissKey.empty() && in.getKeyDown(dismissKey)) ||
        (!dismissInput.empty() && in.getButtonDown(dismissInput)))
        Dismiss();
}

void ReviewPanel::Dismiss() {
    close();
}

void ReviewPanel::Rate() {
    rated_ = true;
    Log::info("review: the player would rate the game (the local flow sends nothing)");
    close();
}

void ReviewPanel::onDestroy() {
    close();
}

void ReviewPanel::close() {
    if (done_) return;
    // Set before destroy, since onDestroy calls close again.
    done_ = true;
    if (!object()->isDestroyed()) object()->destroy();
    // Moved out before the call, so the callback runs once and close touches no member after it.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed();
}

} // namespace engine
