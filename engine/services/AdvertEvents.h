#pragma once
// An advert placement's events, bound in the scene to methods by name, the way UI events are:
//
//     { "type": "AdvertEvents", "fields": { "placement": "Bonus", "format": "Rewarded",
//         "onLoaded":    [ { "target": {"ref": 3}, "method": "BonusReady" } ],
//         "onCompleted": [ { "target": {"ref": 3}, "method": "GiveBonus" } ] } }
//
// While enabled it hears the placement (looked up with `format` when it starts listening), and
// each event calls its list in order. Coming while the placement is already loaded, it hears
// Loaded at the start of the next frame.
#include "engine/core/Component.h"
#include "engine/services/Adverts.h"
#include "engine/ui/UiCall.h"

#include <string>
#include <vector>

namespace engine {

class AdvertEvents : public ComponentOf<AdvertEvents> {
public:
    std::string placement;
    // "Rewarded" or "Interstitial".
    std::string format = "Rewarded";
    std::vector<UiCall> onLoaded;
    std::vector<UiCall> onLoadFailed;
    std::vector<UiCall> onShowFailed;
    // Watched to the end: the reward of a rewarded placement.
    std::vector<UiCall> onCompleted;
    // Closed before the end: no reward.
    std::vector<UiCall> onSkipped;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    void hear(AdEvent e);
    int listenId_ = 0;
};

} // namespace engine
