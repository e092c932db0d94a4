#include "game/input_camera/CameraFade.h"

#include "engine/core/Bounds.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/input_camera/FlightCam.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

namespace {

// The near models are looked for again every this many frames, within this many units more than
// the view stands from the bird.
constexpr int kFramesBetweenLooks = 15;
constexpr float kNearRoom = 8.0f;

// Whether the segment from `a` to `b` passes through the box grown by `grow` on every side.
bool segmentMeetsBox(const Vector3& a, const Vector3& b, const engine::Bounds& box, float grow) {
    const Vector3 lo = box.min() - Vector3::one() * grow;
    const Vector3 hi = box.max() + Vector3::one() * grow;
    const Vector3 d = b - a;
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float start = a[i], along = d[i];
        if (std::fabs(along) < 1e-9f) {
            if (start < lo[i] || start > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - start) / along, t1 = (hi[i] - start) / along;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

} // namespace

void CameraFade::describe(engine::Fields& f) {
    f.field("Follow", Follow);
    f.field("keepShown", keepShown);
    f.field("largest", largest);
    f.field("opacity", opacity);
    f.field("fadeSeconds", fadeSeconds);
    f.field("birdRoom", birdRoom);
    f.field("margin", margin);
}

void CameraFade::onStart() {
    camera_ = get<engine::Camera>();
}

void CameraFade::onDisable() {
    for (const auto& ref : faded_)
        if (engine::MeshRenderer* r = ref.get()) r->opacity = 1.0f;
    faded_.clear();
}

engine::Object* CameraFade::bird() const {
    if (engine::Object* b = Follow.get()) return b;
    const FlightCam* follow = get<FlightCam>();
    return follow ? follow->Follow.get() : nullptr;
}

bool CameraFade::mayFade(const engine::MeshRenderer& r, const engine::Object& b) const {
    for (const engine::Object* o = r.object(); o; o = o->parent()) {
        if (o == &b) return false;
        for (const auto& kept : keepShown)
            if (kept.get() == o) return false;
        if (const auto* body = o->get<engine::RigidBody>(); body && !body->isKinematic()) return false;
    }
    return true;
}

void CameraFade::onFrame() {
    const engine::Camera* cam = camera_.get();
    const engine::Object* b = bird();
    const float dt = time().deltaTime;
    // 1 - e^(-dt / T): the share of the way covered this frame, whatever the frame rate.
    const float ease = fadeSeconds > 0.0f ? 1.0f - std::exp(-dt / fadeSeconds) : 1.0f;

    // What is in the way now: small models on the line from the view to just short of the bird.
    std::vector<engine::MeshRenderer*> inTheWay;
    if (cam && b) {
        const Vector3 view = cam->viewPosition();
        const Vector3 toBird = b->position() - view;
        const float length = toBird.length();
        if (--framesToLook_ <= 0) {
            framesToLook_ = kFramesBetweenLooks;
            near_.clear();
            const float reach = length + kNearRoom;
            for (engine::MeshRenderer* r : world().system<engine::Renderer>().renderers()) {
                const engine::Bounds box = r->bounds();
                const Vector3& e = box.extents;
                if (std::max({e.x, e.y, e.z}) > largest) continue;
                if ((box.center - b->position()).sqrLength() < reach * reach && mayFade(*r, *b))
                    near_.emplace_back(r);
            }
        }
        if (length > birdRoom) {
            const Vector3 end = view + toBird * ((length - birdRoom) / length);
            for (const auto& ref : near_) {
                engine::MeshRenderer* r = ref.get();
                if (r && r->enabled() && segmentMeetsBox(view, end, r->bounds(), margin))
                    inTheWay.push_back(r);
            }
        }
    }
    for (engine::MeshRenderer* r : inTheWay)
        if (std::none_of(faded_.begin(), faded_.end(), [&](const auto& f) { return f.get() == r; }))
            faded_.emplace_back(r);

    // Down towards `opacity` while in the way, back up to fully drawn after; dropped once drawn.
    std::erase_if(faded_, [&](const engine::Ref<engine::MeshRenderer>& ref) {
        engine::MeshRenderer* r = ref.get();
        if (!r) return true;
        const bool inWay = std::find(inTheWay.begin(), inTheWay.end(), r) != inTheWay.end();
        const float target = inWay ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
        r->opacity += (target - r->opacity) * ease;
        if (!inWay && r->opacity > 0.99f) {
            r->opacity = 1.0f;
            return true;
        }
        return false;
    });
}

} // namespace game
