/*
 * Stands in for an advertising network with timers and a prefab card. load queues a name with a
 * delay, frame counts the delays down and reports the outcome, and show builds the card and gives
 * it a callback that reports how it closed. Every answer goes back through Adverts::report, and
 * the placement's behaviour can turn a good answer into a failure.
 */
#include "engine/services/LocalAdProvider.h"

#include "engine/asset/SceneError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/HouseAdvert.h"

namespace engine {

LocalAdProvider::LocalAdProvider(Settings settings) : settings_(std::move(settings)) {}

std::optional<LocalAdProvider::Behaviour> LocalAdProvider::behaviourNamed(std::string_view name) {
    if (name == "fill") return Behaviour::Fill;
    if (name == "nofill") return Behaviour::NoFill;
    if (name == "failshow") return Behaviour::FailShow;
    if (name == "noreward") return Behaviour::NoReward;
    return std::nullopt;
}

void LocalAdProvider::setBehaviour(std::string_view placement, Behaviour b) {
    behaviours_[std::string(placement)] = b;
}

LocalAdProvider::Behaviour LocalAdProvider::behaviourOf(std::string_view placement) const {
    auto it = behaviours_.find(placement);
    return it != behaviours_.end() ? it->second : settings_.behaviour;
}

HouseAdvert* LocalAdProvider::card() const {
    return card_.get();
}

void LocalAdProvider::load(Adverts&, const AdPlacement& placement) {
    loading_.push_back({placement.name(), settings_.loadSeconds});
}

void LocalAdProvider::frame(World&, Adverts& service, float realSeconds) {
    // With a delay of 1.5 seconds and frames of 0.5, the report goes out on the third frame.
    for (Loading& l : loading_)
        l.remaining -= realSeconds;
    // Reported in the order they were asked for.
    for (auto it = loading_.begin(); it != loading_.end();) {
        if (it->remaining > 0.0f) {
            ++it;
            continue;
        }
        // The behaviour is read when the delay ends, so one set during the wait still counts.
        // report only queues, so no new load can grow loading_ during this walk.
        service.report(it->placement, behaviourOf(it->placement) == Behaviour::NoFill ? AdEvent::LoadFailed
                                                                                      : AdEvent::Loaded);
        it = loading_.erase(it);
    }
}

void LocalAdProvider::show(World& world, Adverts& service, const AdPlacement& placement) {
    const std::string name = placement.name();
    const Behaviour behaviour = behaviourOf(name);
    if (behaviour == Behaviour::FailShow || card_) {
        // The service marked the placement as showing before this call, so each failing path must
        // report; otherwise showing() would stay true and block later shows.
        service.report(name, AdEvent::ShowFailed);
        return;
    }
    Object* root = nullptr;
    try {
        root = SceneLoader::instantiatePrefab(world, settings_.cardPrefab);
    } catch (const SceneError& e) {
        Log::write("adverts: the house advert cannot be shown: ", e.what());
    }
    HouseAdvert* card = root ? root->get<HouseAdvert>() : nullptr;
    if (!card) {
        if (root) {
            Log::write("adverts: ", settings_.cardPrefab, " has no HouseAdvert on its root");
            root->destroy();
        }
        service.report(name, AdEvent::ShowFailed);
        return;
    }
    // A card destroyed along with its scene would report Skipped through onDestroy.
    root->keepAcrossLoads();
    card_ = card;
    const bool rewarded = placement.format() == AdFormat::Rewarded;
    const float seconds = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    card->showKind(rewarded);
    Adverts* svc = &service;
    // The callback runs after this call has returned, so it holds its own copies of the name and
    // the behaviour; a behaviour set meanwhile does not change this card's result.
    card->begin(seconds, [svc, name, behaviour](bool watched) {
        svc->report(name,
                    watched && behaviour != Behaviour::NoReward ? AdEvent::Completed : AdEvent::Skipped);
    });
    if (behaviour == Behaviour::NoReward) {
        // Closes by itself at the end of its countdown, like an advert that breaks off.
        card->closesItself = true;
    }
}

} // namespace engine
