/*
 * Each frame puts a marker on the overlay for every live message of the batch or, while a landing
 * spot is out, one marker for that spot. onFrame first settles the arrow's target, then has
 * place() turn world positions into reference pixels and an opacity, ranks the markers at the
 * screen's edge, spreads them along it and writes the result to the UI objects. The copies in
 * markers_ are a pool filled in batch order and reused between frames, so size, colours and
 * opacity are written anew each time and leftovers are hidden. The template's own size and colours
 * are read once and are the base for both ranks.
 */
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

// An object that is inactive, itself or through a parent, counts as gone here too, so a hidden
// message gets no marker and cannot win the arrow.
Object* alive(const engine::Ref<Object>& r) {
    Object* o = r.get();
    return o && !o->isDestroyed() && o->activeInHierarchy() ? o : nullptr;
}

// A rectangle's outline as one line, measured clockwise from its top left corner.
struct Outline {
    // Screen coordinates: y grows downwards, so `top` is smaller than `bottom`.
    float left, top, right, bottom;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    float length() const { return 2 * (width() + height()); }
    // The place on the outline nearest to `p`, as a length along it.
    float along(const Vector2& p) const {
        const float dTop = std::abs(p.y - top), dRight = std::abs(p.x - right),
                    dBottom = std::abs(p.y - bottom), dLeft = std::abs(p.x - left);
        // The nearest side wins, and on a tie the first in the order top, right, bottom, left. The
        // top left corner is therefore 0, not the full length.
        const float best = std::min({dTop, dRight, dBottom, dLeft});
        const float x = std::clamp(p.x, left, right) - left, y = std::clamp(p.y, top, bottom) - top;
        if (best == dTop) return x;
        if (best == dRight) return width() + y;
        if (best == dBottom) return width() + height() + (width() - x);
        // The bottom runs right to left and the left side upwards, hence the reversed terms. On a
        // 100 by 50 outline, a bottom point 30 from the left is at 100 + 50 + 70 = 220, and
        // at(220) gives that point back.
        return 2 * width() + height() + (height() - y);
    }
    Vector2 at(float t) const {
        const float n = length();
        // fmod keeps the sign, so a negative length is lifted by one loop: on an outline of 300,
        // -10 becomes 290, the left side 10 below the top. The length must not be zero;
        // spreadAlongEdge returns early on an empty rectangle.
        t = std::fmod(t, n);
        if (t < 0) t += n;
        if (t < width()) return {left + t, top};
        t -= width();
        if (t < height()) return {right, top + t};
        t -= height();
        if (t < width()) return {right - t, bottom};
        t -= width();
        return {left, bottom - t};
    }
};

} // namespace

void messageMarkersScript::describe(engine::Fields& f) {
    f.field("fadeNear", fadeNear);
    f.field("fadeOver", fadeOver);
    f.field("targetFadeNear", targetFadeNear);
    f.field("targetFadeOver", targetFadeOver);
    f.field("edgeMargin", edgeMargin);
    f.field("topMargin", topMargin);
    f.field("lift", lift);
    f.field("bob", bob);
    f.field("bobHz", bobHz);
    f.field("targetScale", targetScale);
    f.field("pulse", pulse);
    f.field("pulseHz", pulseHz);
    f.field("targetBody", targetBody);
    f.field("targetFlap", targetFlap);
    f.field("otherScale", otherScale);
    f.field("otherAlpha", otherAlpha);
    f.field("edgePointers", edgePointers);
    f.field("edgeGap", edgeGap);
    f.field("ps", ps);
    f.field("camera", camera);
    f.field("markerTemplate", markerTemplate);
    f.field("arrowToNearest", arrowToNearest);
    f.field("markSpot", markSpot);
    f.field("keepClearOf", keepClearOf);
}

messageMarkersScript::Placed messageMarkersScript::place(const Vector3& world, const Vector3& birdAt,
                                                         const Vector2& screen, float seconds) const {
    Placed p;
    const engine::Camera* cam = camera.get();
    // Without a camera or a screen size the default comes back: opacity 0, neither in view nor at
    // the edge.
    if (!cam || screen.x <= 0 || screen.y <= 0) return p;
    const float near = Vector3::distance(world, birdAt);
    // With the defaults a message 10 away has opacity 0, 15 away 0.5, and 20 or more away 1. The
    // small minimum keeps a `fadeOver` of 0 from dividing by zero.
    p.alpha = std::clamp((near - fadeNear) / std::max(fadeOver, 0.001f), 0.0f, 1.0f);
    const Vector3 v = cam->worldToViewportPoint(world, screen.x / screen.y);
    const float bobbing = bob * std::sin(seconds * bobHz * 2.0f * std::numbers::pi_v<float>);
    // Viewport y grows upwards and screen y downwards, hence the flip; subtracting `lift` and the
    // bob moves the marker up.
    Vector2 at{v.x * screen.x, (1.0f - v.y) * screen.y - lift - bobbing};
    const float left = edgeMargin, right = screen.x - edgeMargin, bottom = screen.y - edgeMargin;
    // Never below the middle of the screen, so the upward half height used for the edge cannot
    // turn negative on a low screen.
    const float top = std::min(std::max(topMargin, edgeMargin), screen.y / 2);
    // A message in view whose marker would sit under the clock or the score (far off on the
    // skyline) has it just below them, straight under where it would be.
    if (v.z > 0 && at.x >= left && at.x <= right && at.y < top && v.y <= 1.0f) at.y = top;
    // Tested after the pull down to `top`, so a marker just moved there counts as in view and gets
    // no pointer.
    p.onScreen = v.z > 0 && at.x >= left && at.x <= right && at.y >= top && at.y <= bottom;
    if (!p.onScreen) {
        // Off the screen or behind the camera: on the edge, in the message's direction from the
        // middle of the screen as the view sees it.
        const Vector3 local = cam->viewRotation().inverse() * (world - cam->viewPosition());
        Vector2 dir{local.x, -local.y};
        // In front of the camera the projected point gives the direction. Behind it the projection
        // is mirrored, so the view space direction above is kept.
        if (v.z > 0) dir = {at.x - screen.x / 2, at.y - screen.y / 2};
        // Exactly in the middle or straight behind there is no direction to follow; the marker
        // then goes to the bottom edge.
        if (std::abs(dir.x) < 1e-4f && std::abs(dir.y) < 1e-4f) dir = {0, 1};
        // Upwards the edge is the line under the clock and the score.
        const float halfW = screen.x / 2 - edgeMargin;
        const float halfH = dir.y < 0 ? screen.y / 2 - top : screen.y / 2 - edgeMargin;
        // The ray from the middle stops at whichever side it meets first. On 1920 by 1080 with a
        // margin of 60, a direction of (1800, 480) gives min(900 / 1800, 480 / 480) = 0.5, so the
        // marker lands at (1860, 780), on the right side.
        const float s =
            std::min(halfW / std::max(std::abs(dir.x), 1e-6f), halfH / std::max(std::abs(dir.y), 1e-6f));
        at = {screen.x / 2 + dir.x * s, screen.y / 2 + dir.y * s};
        p.atEdge = true;
    }
    p.at = at;
    return p;
}

// Works on lengths along the outline instead of points, so a box pushed past a corner simply
// carries on along the next side. The entries of `at` keep their order; callers match them to
// their pointers by index.
void messageMarkersScript::spreadAlongEdge(std::vector<Vector2>& at, float box, float left, float top,
                                           float right, float bottom) const {
    const Outline line{left, top, right, bottom};
    if (at.size() < 2 || line.width() <= 0 || line.height() <= 0) return;
    std::vector<float>& t = spreadAlong_;
    std::vector<size_t>& order = spreadOrder_;
    t.resize(at.size());
    order.resize(at.size());
    for (size_t i = 0; i < at.size(); ++i)
        t[i] = line.along(at[i]);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only the indexes are sorted; `t` stays in the order of `at`, so the results can be written
    // back by the same index.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t[a] < t[b]; });
    // The outline is a loop: it is cut at the widest gap between neighbours, and the boxes are
    // taken in order from there, each one's place counted on from the one before.
    const float loop = line.length();
    const size_t n = order.size();
    size_t widest = 0;
    float widestGap = -1;
    for (size_t k = 0; k < n; ++k) {
        float gap = t[order[(k + 1) % n]] - t[order[k]];
        // Only the step from the last box back to the first can be negative, as it crosses the
        // outline's start.
        if (gap < 0) gap += loop;
        if (gap > widestGap) {
            widestGap = gap;
            widest = k;
        }
    }
    // Starts the order just after the widest gap. On a loop of 300 with boxes at 10, 20 and 290
    // the widest gap is 20 to 290, so the order becomes 290, 10, 20, and the loop below counts it
    // on to 290, 310, 320.
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>((widest + 1) % n), order.end());
    for (size_t k = 1; k < n; ++k)
        while (t[order[k]] < t[order[k - 1]])
            t[order[k]] += loop;
    const float apart = box + edgeGap;
    auto overlap = [&](size_t a, size_t b) {
        const Vector2 p = line.at(t[a]), q = line.at(t[b]);
        // Square boxes overlap only when they are too close on both axes, so two boxes on either
        // side of a corner are judged by their real places and not by their distance along the
        // line.
        return std::abs(p.x - q.x) < apart && std::abs(p.y - q.y) < apart;
    };
    // Neighbours that overlap step apart, each half the way; boxes twice their width apart along
    // the outline are clear even round a corner, so this ends (the bound only guards it).
    const float step = 2.0f;
    const int rounds = static_cast<int>(loop / step) + 1;
    for (int round = 0; round < rounds; ++round) {
        bool moved = false;
        // In a row of three where both pairs overlap, the middle box is moved forward and then
        // back in the same pass, so it stays while the outer two give way.
        for (size_t k = 0; k + 1 < n; ++k) {
            const size_t a = order[k], b = order[k + 1];
            if (!overlap(a, b)) continue;
            t[a] -= step;
            t[b] += step;
            moved = true;
        }
        if (!moved) break;
    }
    // The lengths may by now be negative or beyond one loop; at() folds them back onto the
    // outline.
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = line.at(t[i]);
}

const Object* messageMarkersScript::targetMarker() const {
    // Checked again on asking, as the marker may have been hidden or destroyed since the frame
    // that chose it.
    const Object* m = targetMarker_.get();
    return m && !m->isDestroyed() && m->activeInHierarchy() ? m : nullptr;
}

void messageMarkersScript::style(Object& marker, bool isTarget, float alpha) const {
    // Scaled from the template's stored size, never from the marker's current one, or the pulse
    // would build up from frame to frame. With the defaults the target swings between 1.45 * 0.92
    // = 1.334 and 1.45 * 1.08 = 1.566 times that size.
    const float scale =
        isTarget
            ? targetScale * (1.0f + pulse * std::sin(seconds_ * pulseHz * 2.0f * std::numbers::pi_v<float>))
            : otherScale;
    if (auto* rect = marker.get<engine::UiRect>()) rect->size = size_ * scale;
    if (auto* group = marker.get<engine::UiGroup>()) group->alpha = isTarget ? alpha : alpha * otherAlpha;
    // Both ranks set their colours, since a pooled marker can be the target in one frame and an
    // ordinary one in the next.
    if (Object* body = marker.find("Body"))
        if (auto* image = body->get<engine::Image>()) image->color = isTarget ? targetBody : body_;
    if (Object* flap = marker.find("Flap")) {
        if (auto* rect = flap->get<engine::UiRect>()) rect->size = flapSize_ * scale;
        if (auto* image = flap->get<engine::Image>()) image->color = isTarget ? targetFlap : flap_;
    }
}

void messageMarkersScript::onFrame() {
    // Unscaled time, so markers go on bobbing and pulsing while the game stands still with its
    // time scale at 0.
    seconds_ += time().unscaledDeltaTime;
    perchScript* game = ps.get();
    const Object* templ = markerTemplate.get();
    Object* bird = game ? game->bird.get() : nullptr;
    // Cleared every frame and set again only once a target's marker is really shown, so the early
    // returns below leave none.
    targetMarker_ = nullptr;
    const Object* spot = game ? game->landingSpot() : nullptr;
    if (!game || !templ || !bird || !game->inGame() || (spot && !markSpot)) {
        hideFrom(0);
        return;
    }
    if (!styleRead_) {
        styleRead_ = true;
        if (const auto* rect = templ->get<engine::UiRect>()) size_ = rect->size;
        if (const Object* body = templ->find("Body"))
            if (const auto* image = body->get<engine::Image>()) body_ = image->color;
        if (const Object* flap = templ->find("Flap")) {
            if (const auto* rect = flap->get<engine::UiRect>()) flapSize_ = rect->size;
            if (const auto* image = flap->get<engine::Image>()) flap_ = image->color;
        }
    }
    const Vector3 birdAt = bird->position();
    Object* parent = templ->parent();
    auto& ui = engine::UiSystem::of(world());
    // Screen pixels divided by the parent's scale give reference pixels, the unit of all margins
    // and sizes here: 1920 pixels at scale 2 are 960. The minimum guards the division.
    const float scale = parent ? std::max(ui.scaleOf(*parent), 0.0001f) : 1.0f;
    const Vector2 screen{ui.screenSize().x / scale, ui.screenSize().y / scale};
    if (spot) {
        showSpot(*spot, birdAt, screen, scale);
        return;
    }
    // Must come before the target is read below, so that the ranking follows the arrow's choice of
    // this same frame.
    if (arrowToNearest) pointArrow(birdAt);
    const Object* target = game->ArrowTarget.get();

    // Kept from frame to frame, so that a steady frame allocates nothing.
    std::vector<Shown>& shown = shown_;
    shown.clear();
    size_t n = 0;
    for (const auto& ref : game->messages()) {
        const Object* m = alive(ref);
        if (!m) continue;
        // The pool grows only when a batch needs more markers than any before it; `n` rises by one
        // a message, so the test for equality is enough.
        if (n == markers_.size()) {
            Object* copy = world().instantiate(*templ, parent);
            markers_.emplace_back(copy);
        }
        Object* marker = markers_[n].get();
        ++n;
        if (!marker) continue;
        const float d = Vector3::distance(m->position(), birdAt);
        // Each marker's clock runs 0.37 seconds ahead of the one before it, so they do not bob in
        // step.
        Placed placed = place(m->position(), birdAt, screen, seconds_ + static_cast<float>(n) * 0.37f);
        // The target has its own, shorter fade: with the defaults it is whole from 2.5 out and
        // gone at 1.
        if (m == target)
            placed.alpha = std::clamp((d - targetFadeNear) / std::max(targetFadeOver, 0.001f), 0.0f, 1.0f);
        shown.push_back({marker, placed, d, m == target});
    }
    // At the edge only the nearest few keep their pointers (the arrow's target always among them).
    std::vector<Shown*>& edge = edge_;
    // These point into `shown`, which must not grow from here on, or they would dangle.
    edge.clear();
    for (Shown& s : shown)
        if (s.placed.atEdge && s.placed.alpha > 0.0f) edge.push_back(&s);
    std::sort(edge.begin(), edge.end(), [](const Shown* a, const Shown* b) {
        if (a->isTarget != b->isTarget) return a->isTarget;
        return a->distance < b->distance;
    });
    const size_t keep = static_cast<size_t>(std::max(edgePointers, 0));
    for (size_t i = keep; i < edge.size(); ++i)
        edge[i]->placed.alpha = 0.0f;
    // The dropped pointers leave the list, so that invisible boxes do not push the visible ones
    // about.
    if (edge.size() > keep) edge.resize(keep);
    // Spread along the edge, each pointer still turned the way its message lies.
    std::vector<Vector2>& at = edgeAt_;
    std::vector<float>& turn = edgeTurn_;
    at.clear();
    turn.clear();
    for (const Shown* s : edge) {
        at.push_back(s->placed.at);
        // Taken before the spreading moves the marker. An offset of (900, 0) gives 90 degrees, to
        // the right; (0, -370) gives 0, straight up.
        const Vector2 d{s->placed.at.x - screen.x / 2, s->placed.at.y - screen.y / 2};
        // The arrow icon points up; turned clockwise towards the message.
        turn.push_back(std::atan2(d.x, -d.y) * 180.0f / std::numbers::pi_v<float>);
    }
    const float box = edgeBox();
    // The same rectangle that place() puts edge markers on; the two must be changed together.
    spreadAlongEdge(at, box, edgeMargin, std::min(std::max(topMargin, edgeMargin), screen.y / 2),
                    screen.x - edgeMargin, screen.y - edgeMargin);
    for (size_t i = 0; i < edge.size(); ++i)
        edge[i]->placed.at = at[i];

    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        const auto e = std::find_if(edge.begin(), edge.end(), [&](const Shown* x) { return x == &s; });
        // The position in `edge` is also the position in `turn`. Markers in view, and those past
        // the limit, get no turn.
        const float* turned = e != edge.end() ? &turn[static_cast<size_t>(e - edge.begin())] : nullptr;
        Placed placed = s.placed;
        keepClear(placed.at, box, screen, scale);
        put(*s.marker, placed, s.isTarget, turned);
        if (s.isTarget && s.placed.alpha > 0.0f) targetMarker_ = s.marker;
    }
    // Hides what is left over from a larger batch.
    hideFrom(n);
}

void messageMarkersScript::put(Object& marker, const Placed& placed, bool isTarget, const float* turn) {
    marker.setActive(placed.alpha > 0.0f);
    if (auto* rect = marker.get<engine::UiRect>()) {
        // Anchored to the parent's top left corner, where the positions in `placed` are counted
        // from.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->position = placed.at;
    }
    style(marker, isTarget, placed.alpha);
    if (Object* pointer = marker.find("Pointer")) {
        pointer->setActive(placed.atEdge);
        if (auto* image = pointer->get<engine::Image>(); image && turn) image->rotation = *turn;
    }
}

float messageMarkersScript::edgeBox() const {
    // The largest an edge marker gets, the target at the peak of its pulse, is used for all of
    // them, so the spacing does not breathe with the pulse. The pointer counts at its plain size
    // because style() does not scale it.
    float box = std::max(size_.x, size_.y) * targetScale * (1.0f + std::abs(pulse));
    if (const Object* templ = markerTemplate.get())
        if (const Object* pointer = templ->find("Pointer"))
            if (const auto* rect = pointer->get<engine::UiRect>())
                box = std::max({box, rect->size.x, rect->size.y});
    return box;
}

void messageMarkersScript::keepClear(Vector2& at, float box, const Vector2& screen, float scale) const {
    const Object* panel = keepClearOf.get();
    if (!panel || panel->isDestroyed() || !panel->activeInHierarchy()) return;
    // The panel's rectangle comes in screen pixels and is brought to reference pixels like the
    // marker's.
    const auto r = engine::UiSystem::of(world()).rectOf(*panel);
    const float left = r.x / scale, top = r.y / scale, right = (r.x + r.width) / scale,
                bottom = (r.y + r.height) / scale;
    const float half = box / 2;
    // Boxes that merely touch the panel stay where they are. A box of 60 under a panel ending at
    // 300 moves its centre to 300 + 30 + 8 = 338, but no lower than the bottom margin.
    if (at.x + half <= left || at.x - half >= right || at.y + half <= top || at.y - half >= bottom) return;
    // Straight down to just below the panel (along the side edge for a pointer there).
    at.y = std::min(bottom + half + edgeGap, screen.y - edgeMargin);
}

void messageMarkersScript::showSpot(const Object& spot, const Vector3& birdAt, const Vector2& screen,
                                    float scale) {
    // Shares the pool with the messages: the first marker serves the spot and the rest are hidden
    // at the end.
    if (markers_.empty())
        markers_.emplace_back(world().instantiate(*markerTemplate.get(), markerTemplate.get()->parent()));
    Object* marker = markers_.front().get();
    if (!marker) return;
    Placed placed = place(spot.position(), birdAt, screen, seconds_);
    // In view the ring and its beam show the way and the marker fades near; off the screen the
    // pointer at the edge stays whole however near the ring is.
    float turn = 0.0f;
    if (placed.atEdge) {
        placed.alpha = 1.0f;
        // Worked out before keepClear() can move the marker, so the pointer still shows the ring's
        // own direction.
        turn = std::atan2(placed.at.x - screen.x / 2, -(placed.at.y - screen.y / 2)) * 180.0f /
               std::numbers::pi_v<float>;
    }
    keepClear(placed.at, edgeBox(), screen, scale);
    put(*marker, placed, true, &turn);
    if (placed.alpha > 0.0f) targetMarker_ = marker;
    hideFrom(1);
}

void messageMarkersScript::pointArrow(const Vector3& birdAt) {
    perchScript* game = ps.get();
    // A race's ring keeps the arrow.
    if (Object* target = game->ArrowTarget.get(); target && !target->isDestroyed()) {
        const auto& batch = game->messages();
        const bool isMessage = std::any_of(batch.begin(), batch.end(),
                                           [&](const engine::Ref<Object>& m) { return m.get() == target; });
        // The arrow leads to something outside the batch, so its target is left alone.
        if (!isMessage) return;
    }
    Object* nearest = nullptr;
    float best = 0;
    for (const auto& ref : game->messages()) {
        Object* m = alive(ref);
        if (!m) continue;
        const float d = Vector3::distance(m->position(), birdAt);
        // Strictly nearer, so of two messages equally far the earlier in the batch keeps the
        // arrow.
        if (!nearest || d < best) {
            nearest = m;
            best = d;
        }
    }
    // With no live message the target becomes null. The controller turns the arrow on for a live
    // target but does not turn it off when the target goes, so it is hidden here.
    game->SetArrowTarget(nearest);
    if (!nearest)
        if (Object* a = game->Arrow.get()) a->setActive(false);
}

// Markers are switched off, not destroyed, so that a later frame can use them again.
void messageMarkersScript::hideFrom(size_t i) {
    for (; i < markers_.size(); ++i)
        if (Object* m = markers_[i].get()) m->setActive(false);
}

} // namespace game
