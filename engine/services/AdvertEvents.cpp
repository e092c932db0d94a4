/*
 * Connects the events of an advert placement to lists of calls bound in a scene. Enabling the
 * component looks the placement up and starts listening, each event then runs the list that
 * matches it, and disabling stops the listening.
 */
#include "engine/services/AdvertEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace engine {

void AdvertEvents::describe(Fields& f) {
    f.field("placement", placement);
    f.field("format", format);
    f.field("onLoaded", onLoaded);
    f.field("onLoadFailed", onLoadFailed);
    f.field("onShowFailed", onShowFailed);
    f.field("onCompleted", onCompleted);
    f.field("onSkipped", onSkipped);
}

void AdvertEvents::onEnable() {
    // With no placement listenId_ stays 0, and onDisable() has nothing to undo.
    if (placement.empty()) return;
    Adverts& ads = Adverts::of(world());
    if (format == "Interstitial") {
        ads.interstitial(placement);
    } else {
        // An unknown format is logged and then handled as Rewarded, so the placement is still
        // heard.
        if (format != "Rewarded")
            Log::write(object()->path(), ": AdvertEvents format '", format,
                       "' is neither Rewarded nor Interstitial");
        ads.rewarded(placement);
    }
    // The callback captures this, so it must not outlive the component; onDisable() removes it.
    listenId_ = ads.listen(placement, [this](const AdPlacement&, AdEvent e) { hear(e); });
}

void AdvertEvents::onDisable() {
    if (listenId_ == 0) return;
    Adverts::of(world()).unlisten(listenId_);
    listenId_ = 0;
}

void AdvertEvents::hear(AdEvent e) {
    switch (e) {
    case AdEvent::Loaded:
        UiCall::invokeAll(onLoaded, *this);
        break;
    case AdEvent::LoadFailed:
        UiCall::invokeAll(onLoadFailed, *this);
        break;
    case AdEvent::ShowFailed:
        UiCall::invokeAll(onShowFailed, *this);
        break;
    case AdEvent::Completed:
        UiCall::invokeAll(onCompleted, *this);
        break;
    case AdEvent::Skipped:
        UiCall::invokeAll(onSkipped, *this);
        break;
    }
}

} // namespace engine
