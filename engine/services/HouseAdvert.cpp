/*
 * Runs one advert card from begin to a single call of done. onFrame counts remaining_ down and
 * reads the input; keys, taps, the button and self-closing all go through Close, which takes
 * finished() as the answer to whether the advert was watched. Destruction from outside goes
 * straight to end as not watched. end is the one way out, and closed_ lets it act once per begin.
 */
#include "engine/services/HouseAdvert.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/InputHint.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

void HouseAdvert::describe(Fields& f) {
    f.field("countdown", countdown);
    f.field("closeButton", closeButton);
    f.field("skipKey", skipKey);
    f.field("closeKey", closeKey);
    f.field("skipInput", skipInput);
    f.field("closeInput", closeInput);
    f.field("closesItself", closesItself);
    f.field("closeOnAnyPress", closeOnAnyPress);
    f.field("skipNote", skipNote);
    f.field("rewardedNote", rewardedNote);
    f.field("interstitialNote", interstitialNote);
    f.field("rewardedTouchNote", rewardedTouchNote);
    f.field("interstitialTouchNote", interstitialTouchNote);
    f.field("rewardedPadNote", rewardedPadNote);
    f.field("interstitialPadNote", interstitialPadNote);
    f.method("Close", [this] { Close(); });
    f.method("Tap", [this] { Tap(); });
}

void HouseAdvert::begin(float seconds, Done done) {
    remaining_ = std::max(0.0f, seconds);
    done_ = std::move(done);
    closed_ = false;
    showCountdown();
}

void HouseAdvert::showKind(bool rewarded) {
    Text* t = skipNote.get();
    if (!t) return;
    const std::string& keys = rewarded ? rewardedNote : interstitialNote;
    const std::string& touch = rewarded ? rewardedTouchNote : interstitialTouchNote;
    const std::string& pad = rewarded ? rewardedPadNote : interstitialPadNote;
    // With a hint, all three wordings are handed over once any of them is set, empty ones
    // included; without a hint only the key words can be used.
    if (InputHint* hint = t->get<InputHint>()) {
        if (!keys.empty() || !touch.empty() || !pad.empty()) hint->say(touch, keys, pad);
    } else if (!keys.empty()) {
        t->text = keys;
    }
}

void HouseAdvert::showCountdown() {
    const bool over = finished();
    if (Text* t = countdown.get()) {
        t->object()->setActive(!over);
        // Rounded up, so 2.3 seconds left reads 3, and 0 comes only when the text is hidden.
        t->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
    }
    if (Object* b = closeButton.get()) b->setActive(over);
}

void HouseAdvert::onFrame() {
    if (closed_) return;
    if (!finished()) {
        remaining_ = std::max(0.0f, remaining_ - time().unscaledDeltaTime);
        showCountdown();
        if (finished() && closesItself) {
            Close();
            return;
        }
    }
    const Input& in = Input::of(world());
    const bool skip =
        (!skipKey.empty() && in.getKeyDown(skipKey)) || (!skipInput.empty() && in.getButtonDown(skipInput));
    const bool close = (!closeKey.empty() && in.getKeyDown(closeKey)) ||
                       (!closeInput.empty() && in.getButtonDown(closeInput));
    const bool anyPress = closeOnAnyPress && (in.anyKeyDown() || in.getMouseButtonDown(1));
    // The frame's time is already taken off, so a press on the frame that reaches zero counts as
    // after the end. With 2 of 5 seconds left, the skip key closes the card as not watched, while
    // the close key does nothing.
    if (skip || ((close || anyPress) && finished())) Close();
}

void HouseAdvert::Tap() {
    if (finished()) Close();
}

void HouseAdvert::Close() {
    end(finished());
}

void HouseAdvert::onDestroy() {
    // Gone without being closed (its scene went away): nothing was watched to the end.
    end(false);
}

void HouseAdvert::end(bool watched) {
    if (closed_) return;
    // Set before destroy, so the end(false) from onDestroy finds the card closed and cannot
    // replace the real result.
    closed_ = true;
    Done done = std::move(done_);
    done_ = nullptr;
    if (!object()->isDestroyed()) object()->destroy();
    if (done) done(watched);
}

} // namespace engine
