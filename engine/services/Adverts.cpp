/*
 * Keeps the load, show and reload cycle of named placements and turns a provider's reports into
 * listener calls. A look-up creates a placement and starts its load; the provider answers through
 * report, which only queues. frameBegin runs the provider, then the retries that are due, then
 * hands the queue to deliver. deliver updates the placement first and calls the listeners after
 * that.
 */
#include "engine/services/Adverts.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

std::string_view adEventName(AdEvent e) {
    switch (e) {
    case AdEvent::Loaded:
        return "Loaded";
    case AdEvent::LoadFailed:
        return "LoadFailed";
    case AdEvent::ShowFailed:
        return "ShowFailed";
    case AdEvent::Completed:
        return "Completed";
    case AdEvent::Skipped:
        return "Skipped";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

Adverts::Adverts() = default;
Adverts::~Adverts() = default;

Adverts& Adverts::of(World& world) {
    Adverts& a = world.system<Adverts>();
    // Set here as well as in frameBegin, so show can work before the service's first frame.
    a.world_ = &world;
    return a;
}

void Adverts::setProvider(std::unique_ptr<AdProvider> provider) {
    provider_ = std::move(provider);
    for (auto& p : placements_) {
        // Loads asked of the old provider are forgotten: with loading_ left true, startLoading
        // would return early and the placement would wait for an answer that may never come.
        p->loading_ = false;
        p->loaded_ = false;
        p->retryIn_ = -1.0f;
        startLoading(*p);
    }
}

AdPlacement& Adverts::rewarded(std::string_view name) {
    return lookUp(name, AdFormat::Rewarded);
}

AdPlacement& Adverts::interstitial(std::string_view name) {
    return lookUp(name, AdFormat::Interstitial);
}

AdPlacement* Adverts::find(std::string_view name) const {
    for (auto& p : placements_)
        if (p->name() == name) return p.get();
    return nullptr;
}

AdPlacement& Adverts::lookUp(std::string_view name, AdFormat format) {
    if (AdPlacement* p = find(name)) return *p;
    // Each placement has its own allocation, so references already given out stay valid when the
    // vector grows.
    placements_.push_back(std::make_unique<AdPlacement>(std::string(name), format));
    AdPlacement& p = *placements_.back();
    startLoading(p);
    return p;
}

void Adverts::startLoading(AdPlacement& p) {
    if (!provider_ || p.loading_ || p.loaded_) return;
    p.loading_ = true;
    provider_->load(*this, p);
}

bool Adverts::showing() const {
    return std::any_of(placements_.begin(), placements_.end(), [](auto& p) { return p->showing_; });
}

bool Adverts::show(AdPlacement& placement) {
    // True means only that the provider was asked; a failure arrives later as ShowFailed. showing_
    // stays set until deliver handles the closing report, so a second show is refused until then.
    if (!provider_ || !world_ || !placement.loaded_ || showing()) return false;
    placement.loaded_ = false;
    placement.showing_ = true;
    provider_->show(*world_, *this, placement);
    return true;
}

void Adverts::report(std::string_view placement, AdEvent event) {
    pending_.push_back({std::string(placement), event, 0});
}

int Adverts::listen(std::string_view placement, Listener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, std::string(placement), std::move(listener)});
    // The queued entry carries the new id, so earlier listeners do not hear Loaded twice. Ids
    // start at 1, which leaves 0 free to mean every listener.
    if (const AdPlacement* p = find(placement); p && p->loaded_)
        pending_.push_back({std::string(placement), AdEvent::Loaded, id});
    return id;
}

void Adverts::unlisten(int id) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; });
}

void Adverts::frameBegin(World& world) {
    world_ = &world;
    const float dt = world.time().unscaledDeltaTime;
    // Runs before the hand-out, so what the provider reports here is delivered in this same call.
    if (provider_) provider_->frame(world, *this, dt);
    for (auto& p : placements_) {
        if (p->retryIn_ < 0.0f) continue;
        // At 0.5 seconds a frame, a wait of 30 seconds starts the new load on the 60th frame.
        p->retryIn_ -= dt;
        if (p->retryIn_ <= 0.0f) {
            p->retryIn_ = -1.0f;
            startLoading(*p);
        }
    }
    // Reports made while these are handed out (a listener that shows an advert) wait a frame.
    std::vector<Pending> now;
    now.swap(pending_);
    for (const Pending& p : now)
        deliver(p);
}

void Adverts::deliver(const Pending& p) {
    AdPlacement* placement = find(p.placement);
    if (!placement) {
        Log::write("adverts: a report for the unknown placement '", p.placement, "' (", adEventName(p.event),
                   ") is dropped");
        return;
    }
    // A late listener's Loaded stands only while the advert is still there.
    if (p.onlyListener != 0 && !placement->loaded_) return;
    // The placement's state first, so listeners see it as the event left it.
    if (p.onlyListener == 0) {
        switch (p.event) {
        case AdEvent::Loaded:
            placement->loading_ = false;
            placement->loaded_ = true;
            break;
        case AdEvent::LoadFailed:
            placement->loading_ = false;
            placement->retryIn_ = kRetrySeconds;
            break;
        case AdEvent::ShowFailed:
        case AdEvent::Completed:
        case AdEvent::Skipped:
            // show already used up the loaded advert, so a failed showing needs a new load as
            // well.
            placement->showing_ = false;
            startLoading(*placement);
            break;
        }
    }
    // Listeners may unlisten (or listen) while they hear; walk a snapshot of the ids.
    std::vector<int> ids;
    for (const Entry& e : listeners_)
        if (e.placement == p.placement && (p.onlyListener == 0 || e.id == p.onlyListener))
            ids.push_back(e.id);
    for (int id : ids) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) continue;
        // Copied because a listener may unlisten itself, which would destroy the function while it
        // runs.
        Listener l = it->listener;
        l(*placement, p.event);
    }
}

} // namespace engine
