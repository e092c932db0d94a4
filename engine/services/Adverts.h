#pragma once
// The advertising service of a world: `Adverts::of(world)`. The game looks placements up by name
// (a rewarded one that pays a reward when watched to the end, or an interstitial one shown between
// games), shows them when they are loaded, and hears what happened through events.
//
// Behind the service sits a provider: the local house adverts (LocalAdProvider), which need no
// network, or a phone build's advertising SDK. Without a provider no placement ever loads (the
// game's `--ads off`).
//
// Everything happens on the main thread: the provider reports what happened to a placement
// (report), and the service hands the reports out at the start of the next frame, before any
// component runs, to the listeners of that placement (in the order they began to listen). A
// placement starts loading when it is first looked up, loads again after each showing, and tries
// again a while after a failed load.
#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AdProvider;
class Adverts;
class World;

enum class AdFormat { Rewarded, Interstitial };

// What happened to a placement.
enum class AdEvent {
    Loaded,     // an advert is ready to show
    LoadFailed, // none could be had (no fill, no network)
    ShowFailed, // showing was asked for and did not happen
    Completed,  // watched to the end and closed: a rewarded placement's reward is earned
    Skipped,    // closed before its end: no reward
};

// The text of an event for messages ("Loaded", "Skipped", ...).
std::string_view adEventName(AdEvent e);

// One named placement. Owned by the service for the life of the world; look-ups of the same name
// give the same placement.
class AdPlacement {
public:
    AdPlacement(std::string name, AdFormat format) : name_(std::move(name)), format_(format) {}

    const std::string& name() const { return name_; }
    AdFormat format() const { return format_; }
    // An advert is ready and not yet shown.
    bool isLoaded() const { return loaded_; }
    // Its advert is on screen.
    bool isShowing() const { return showing_; }

private:
    friend class Adverts;
    std::string name_;
    AdFormat format_;
    bool loaded_ = false;
    bool showing_ = false;
    bool loading_ = false;
    float retryIn_ = -1.0f; // real seconds until a failed load is tried again; < 0: none due
};

// What the service asks of a provider. Calls and reports happen on the main thread.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    // Begins loading an advert for the placement; later reports Loaded or LoadFailed.
    virtual void load(Adverts& service, const AdPlacement& placement) = 0;
    // Shows the loaded advert; later reports Completed, Skipped or ShowFailed.
    virtual void show(World& world, Adverts& service, const AdPlacement& placement) = 0;
    // Once a frame, first thing, with the real seconds since the last frame.
    virtual void frame(World&, Adverts&, float /*realSeconds*/) {}
};

class Adverts final : public System {
public:
    // After the input and the UI, so a press on a house advert is seen before it is reported.
    static constexpr int kOrder = -70;
    // Real seconds after a failed load before the placement is tried again.
    static constexpr float kRetrySeconds = 30.0f;

    using Listener = std::function<void(const AdPlacement&, AdEvent)>;

    Adverts();
    ~Adverts() override;
    Adverts(const Adverts&) = delete;
    Adverts& operator=(const Adverts&) = delete;

    // The world's advertising service (made on first use, without a provider).
    static Adverts& of(World& world);

    // The provider behind the service; nullptr: none (nothing ever loads). Placements already
    // looked up start loading through the new provider.
    void setProvider(std::unique_ptr<AdProvider> provider);
    AdProvider* provider() const { return provider_.get(); }

    // The placement of this name, made (and set loading) on first look-up. A name looked up
    // again with the other format keeps the format of its first look-up.
    AdPlacement& rewarded(std::string_view name);
    AdPlacement& interstitial(std::string_view name);
    // The placement of this name if it was looked up; nullptr otherwise.
    AdPlacement* find(std::string_view name) const;

    // Shows the placement's advert if it is loaded and nothing else is on screen; false (and
    // nothing happens) otherwise.
    bool show(AdPlacement& placement);
    // Whether any advert is on screen.
    bool showing() const;

    // A provider's report about a placement; handed out at the start of the next frame.
    void report(std::string_view placement, AdEvent event);

    // Hears every event of the placement of this name (also one looked up later); returns an id
    // for unlisten. A listener that comes while its placement is loaded hears Loaded next frame.
    int listen(std::string_view placement, Listener listener);
    void unlisten(int id);

    int order() const override { return kOrder; }
    void frameBegin(World& world) override;

private:
    struct Entry {
        int id;
        std::string placement;
        Listener listener;
    };
    struct Pending {
        std::string placement;
        AdEvent event;
        int onlyListener; // 0: every listener of the placement
    };
    AdPlacement& lookUp(std::string_view name, AdFormat format);
    void startLoading(AdPlacement& p);
    void deliver(const Pending& p);

    World* world_ = nullptr;
    std::unique_ptr<AdProvider> provider_;
    std::vector<std::unique_ptr<AdPlacement>> placements_;
    std::vector<Entry> listeners_;
    std::vector<Pending> pending_;
    int nextId_ = 1;
};

} // namespace engine
