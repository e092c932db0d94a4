/*
 * Keeps origin records for objects and components in two maps keyed by their packed handles, and
 * drops the records whose handles no longer resolve.
 */
#include "engine/scene/SceneProvenance.h"

#include "engine/core/Object.h"

namespace engine {

namespace {
// Records of gone objects are swept once they could be this many times the live ones (and a few).
constexpr size_t kSweepFactor = 2;
constexpr size_t kSweepSlack = 256;
} // namespace

const SceneProvenance::ObjectOrigin* SceneProvenance::find(const Object& o) const {
    auto it = objects_.find(key(o.handle()));
    return it == objects_.end() ? nullptr : &it->second;
}

const SceneProvenance::ComponentOrigin* SceneProvenance::find(const Component& c) const {
    auto it = components_.find(key(c.handle()));
    return it == components_.end() ? nullptr : &it->second;
}

// Creates an empty record when there is none, unlike find, which returns null.
SceneProvenance::ObjectOrigin& SceneProvenance::at(const Object& o) {
    return objects_[key(o.handle())];
}

SceneProvenance::ComponentOrigin& SceneProvenance::at(const Component& c) {
    return components_[key(c.handle())];
}

// Does nothing until enough records have piled up, so the full scan is not paid on each call. With
// 100 records left by the last sweep, 456 are still tolerated and 457 start a sweep.
void SceneProvenance::forgetGone() {
    if (size() <= kSweepFactor * liveAfterLastSweep_ + kSweepSlack) return;
    auto gone = [](uint64_t k) {
        // The key holds one half of the handle in its upper 32 bits and the other in its lower 32.
        return HandleTarget::resolve(HandleId{static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)}) ==
               nullptr;
    };
    std::erase_if(objects_, [&](const auto& e) { return gone(e.first); });
    std::erase_if(components_, [&](const auto& e) { return gone(e.first); });
    liveAfterLastSweep_ = size();
}

} // namespace engine
