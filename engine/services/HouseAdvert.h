#pragma once
// The card of a house advert, on the root of the card's prefab: it covers the screen, counts the
// seconds down in a text, and only then shows its close button. Closing after the end counts as
// watched; closing before it (the skip key) does not. Once the countdown is over any key, click or
// tap closes it. A button of the card calling Close (the timer) lets a finger skip as the skip key
// does. The countdown runs in real time, so it goes
// on while the game stands still behind it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>

namespace engine {

class Text;

class HouseAdvert : public ComponentOf<HouseAdvert> {
public:
    // Shows the whole seconds left; hidden once they are over.
    Ref<Text> countdown;
    // Shown once the countdown is over; its button calls Close.
    Ref<Object> closeButton;
    // Keys by SDL name: the skip key closes at any time, the close key once the countdown is over.
    std::string skipKey = "Escape";
    std::string closeKey = "Return";
    // Virtual buttons of the input settings doing the same (controllers); empty: none.
    std::string skipInput;
    std::string closeInput;
    // Closes by itself when the countdown is over.
    bool closesItself = false;
    // Once the countdown is over, any key, a click or a tap anywhere on the card closes it, as
    // players expect of an advert that says it can be closed.
    bool closeOnAnyPress = true;
    // The line that tells how to skip, and what it says for a rewarded advert (skipping it loses
    // the reward) and for an interstitial (nothing to lose): in key words, and, when the line
    // carries an InputHint, in touch and controller words too, each shown for the input in use.
    // An empty text leaves the line as it is.
    Ref<Text> skipNote;
    std::string rewardedNote;
    std::string interstitialNote;
    std::string rewardedTouchNote;
    std::string interstitialTouchNote;
    std::string rewardedPadNote;
    std::string interstitialPadNote;

    // Called once when the card closes, with whether it was watched to the end.
    using Done = std::function<void(bool watchedToEnd)>;
    // Starts the countdown of `seconds`.
    void begin(float seconds, Done done);
    // Closes the card: watched when the countdown is over, skipped before.
    void Close();
    // A tap or click on the card: closes it once the countdown is over, does nothing before.
    void Tap();
    // Words the skip line for the advert's kind.
    void showKind(bool rewarded);

    float remaining() const { return remaining_; }
    bool finished() const { return remaining_ <= 0.0f; }

    void describe(Fields& f) override;
    void onFrame() override;
    void onDestroy() override;

private:
    void showCountdown();
    void end(bool watched);

    float remaining_ = 0.0f;
    Done done_;
    bool closed_ = false;
};

} // namespace engine
