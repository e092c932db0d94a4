#pragma once
// House adverts: a provider that needs no network. A placement "loads" a short while after it is
// asked for; showing one puts the game's own card (a prefab with a HouseAdvert on its root) over
// the whole screen with a countdown, after which it can be closed. A rewarded advert pays only
// when it is closed after its countdown.
//
// For tests and for trying the game's answers to advert trouble, each placement can be made to
// find no advert, to fail when shown, or to close without its reward.
#include "engine/core/Handle.h"
#include "engine/services/Adverts.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class HouseAdvert;

class LocalAdProvider final : public AdProvider {
public:
    enum class Behaviour {
        Fill,     // loads, shows, pays when watched to the end
        NoFill,   // never has an advert: every load fails
        FailShow, // loads, but showing fails
        NoReward, // loads and shows, and closes at the end of its countdown without a reward
    };

    struct Settings {
        // Real seconds from a load request to the advert being ready.
        float loadSeconds = 1.5f;
        // Seconds of countdown before the card can be closed, by format.
        float rewardedSeconds = 5.0f;
        float interstitialSeconds = 3.0f;
        // The card's prefab (Assets/Prefabs/...), with a HouseAdvert on its root.
        std::string cardPrefab;
        // Every placement's behaviour, unless one is set for its name.
        Behaviour behaviour = Behaviour::Fill;
    };

    explicit LocalAdProvider(Settings settings);

    // "fill", "nofill", "failshow", "noreward"; nothing for any other text.
    static std::optional<Behaviour> behaviourNamed(std::string_view name);

    void setBehaviour(std::string_view placement, Behaviour b);
    Behaviour behaviourOf(std::string_view placement) const;
    const Settings& settings() const { return settings_; }

    // The card on screen; nullptr when none.
    HouseAdvert* card() const;

    void load(Adverts& service, const AdPlacement& placement) override;
    void show(World& world, Adverts& service, const AdPlacement& placement) override;
    void frame(World& world, Adverts& service, float realSeconds) override;

private:
    struct Loading {
        std::string placement;
        float remaining;
    };
    Settings settings_;
    std::map<std::string, Behaviour, std::less<>> behaviours_;
    std::vector<Loading> loading_;
    Ref<HouseAdvert> card_;
};

} // namespace engine
