#include "game/gameplay/messageMarkersScript.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

using engine::Object;
using engine::Vector2;
using engine::Vector3;

namespace {

Object* alive(const engine::Ref<Object>& r) {
    Object* o = r.get();
    return o && !o->isDestroyed() && o->activeInHierarchy() ? o : nullptr;
}

} // namespace

void messageMarkersScript::describe(engine::Fields& f) {
    f.field("fadeNear", fadeNear);
    f.field("fadeOver", fadeOver);
    f.field("edgeMargin", edgeMargin);
    f.field("topMargin", topMargin);
    f.field("lift", lift);
    f.field("bob", bob);
    f.field("bobHz", bobHz);
    f.field("ps", ps);
    f.field("camera", camera);
    f.field("markerTemplate", markerTemplate);
    f.field("arrowToNearest", arrowToNearest);
}

messageMarkersScript::Placed messageMarkersScript::place(const Vector3& world, const Vector3& birdAt,
                                                         const Vector2& screen, float seconds) const {
    Placed p;
    const engine::Camera* cam = camera.get();
    if (!cam || screen.x <= 0 || screen.y <= 0) return p;
    const float near = Vector3::distance(world, birdAt);
    p.alpha = std::clamp((near - fadeNear) / std::max(fadeOver, 0.001f), 0.0f, 1.0f);
    const Vector3 v = cam->worldToViewportPoint(world, screen.x / screen.y);
    const float bobbing = bob * std::sin(seconds * bobHz * 2.0f * std::numbers::pi_v<float>);
    Vector2 at{v.x * screen.x, (1.0f - v.y) * screen.y - lift - bobbing};
    const float left = edgeMargin, right = screen.x - edgeMargin, bottom = screen.y - edgeMargin;
    const float top = std::min(std::max(topMargin, edgeMargin), screen.y / 2);
    // A message in view whose marker would sit under the clock or the score (far off on the
    // skyline) has it just below them, straight under where it would be.
    if (v.z > 0 && at.x >= left && at.x <= right && at.y < top && v.y <= 1.0f) at.y = top;
    p.onScreen = v.z > 0 && at.x >= left && at.x <= right && at.y >= top && at.y <= bottom;
    if (!p.onScreen) {
        // Off the screen or behind the camera: on the edge, in the message's direction from the
        // middle of the screen as the view sees it.
        const Vector3 local = cam->viewRotation().inverse() * (world - cam->viewPosition());
        Vector2 dir{local.x, -local.y};
        if (v.z > 0) dir = {at.x - screen.x / 2, at.y - screen.y / 2};
        if (std::abs(dir.x) < 1e-4f && std::abs(dir.y) < 1e-4f) dir = {0, 1};
        // Upwards the edge is the line under the clock and the score.
        const float halfW = screen.x / 2 - edgeMargin;
        const float halfH = dir.y < 0 ? screen.y / 2 - top : screen.y / 2 - edgeMargin;
        const float s = std::min(halfW / std::max(std::abs(dir.x), 1e-6f), halfH / std::max(std::abs(dir.y), 1e-6f));
        at = {screen.x / 2 + dir.x * s, screen.y / 2 + dir.y * s};
        p.atEdge = true;
    }
    p.at = at;
    return p;
}

void messageMarkersScript::onFrame() {
    seconds_ += time().unscaledDeltaTime;
    perchScript* game = ps.get();
    const Object* templ = markerTemplate.get();
    Object* bird = game ? game->bird.get() : nullptr;
    if (!game || !templ || !bird || !game->inGame() || game->landingSpot()) {
        hideFrom(0);
        return;
    }
    const Vector3 birdAt = bird->position();
    if (arrowToNearest) pointArrow(birdAt);
    Object* parent = templ->parent();
    auto& ui = engine::UiSystem::of(world());
    const float scale = parent ? std::max(ui.scaleOf(*parent), 0.0001f) : 1.0f;
    const Vector2 screen{ui.screenSize().x / scale, ui.screenSize().y / scale};
    size_t n = 0;
    for (const auto& ref : game->messages()) {
        const Object* m = alive(ref);
        if (!m) continue;
        if (n == markers_.size()) {
            Object* copy = world().instantiate(*templ, parent);
            markers_.emplace_back(copy);
        }
        Object* marker = markers_[n].get();
        ++n;
        if (!marker) continue;
        const Placed p = place(m->position(), birdAt, screen, seconds_ + static_cast<float>(n) * 0.37f);
        marker->setActive(p.alpha > 0.0f);
        if (auto* rect = marker->get<engine::UiRect>()) {
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->position = p.at;
        }
        if (auto* group = marker->get<engine::UiGroup>()) group->alpha = p.alpha;
        if (Object* pointer = marker->find("Pointer")) {
            pointer->setActive(p.atEdge);
            if (auto* image = pointer->get<engine::Image>()) {
                // The arrow icon points up; turned clockwise towards the message.
                const Vector2 d{p.at.x - screen.x / 2, p.at.y - screen.y / 2};
                image->rotation = std::atan2(d.x, -d.y) * 180.0f / std::numbers::pi_v<float>;
            }
        }
    }
    hideFrom(n);
}

void messageMarkersScript::pointArrow(const Vector3& birdAt) {
    perchScript* game = ps.get();
    // A race's ring keeps the arrow.
    if (Object* target = game->ArrowTarget.get(); target && !target->isDestroyed()) {
        const auto& batch = game->messages();
        const bool isMessage =
            std::any_of(batch.begin(), batch.end(), [&](const engine::Ref<Object>& m) { return m.get() == target; });
        if (!isMessage) return;
    }
    Object* nearest = nullptr;
    float best = 0;
    for (const auto& ref : game->messages()) {
        Object* m = alive(ref);
        if (!m) continue;
        const float d = Vector3::distance(m->position(), birdAt);
        if (!nearest || d < best) {
            nearest = m;
            best = d;
        }
    }
    game->SetArrowTarget(nearest);
    if (!nearest)
        if (Object* a = game->Arrow.get()) a->setActive(false);
}

void messageMarkersScript::hideFrom(size_t i) {
    for (; i < markers_.size(); ++i)
        if (Object* m = markers_[i].get()) m->setActive(false);
}

} // namespace game
