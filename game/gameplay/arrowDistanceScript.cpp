/*
 * Decides each frame whether the distance from bird to target is shown, then writes it and places
 * the label by the arrow. onFrame first hides the label if anything it needs is absent, then
 * judges by the target's view position and distance, and only for a visible label sets text and
 * position. The arrow's place comes from the placement script or, failing that, from projecting
 * the arrow; both are turned from drawable into reference pixels.
 */
#include "game/gameplay/arrowDistanceScript.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/arrowPlacementScript.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Object;
using engine::Vector3;

void arrowDistanceScript::describe(engine::Fields& f) {
    f.field("farDistance", farDistance);
    f.field("above", above);
    f.field("gap", gap);
    f.field("topClear", topClear);
    f.field("ps", ps);
    f.field("camera", camera);
    f.field("placement", placement);
    f.field("text", text);
}

std::string arrowDistanceScript::distanceText(float units) {
    // Negative input counts as 0, and halves round up: 41.5 gives "42 m", 0.4 gives "0 m".
    return std::to_string(static_cast<long>(std::lround(std::max(units, 0.0f)))) + " m";
}

void arrowDistanceScript::onFrame() {
    engine::Text* label = text.get();
    if (!label) return;
    Object* shownOn = label->object();
    const perchScript* game = ps.get();
    const Object* arrow = game ? game->Arrow.get() : nullptr;
    const Object* target = game ? game->ArrowTarget.get() : nullptr;
    const Object* bird = game ? game->bird.get() : nullptr;
    const engine::Camera* cam = camera.get();
    // The null test on `game` must stay ahead of inGame(), which is called through it.
    if (!game || !game->inGame() || !arrow || !arrow->activeInHierarchy() || !target ||
        target->isDestroyed() || !bird || !cam) {
        if (shownOn->activeSelf()) shownOn->setActive(false);
        return;
    }
    auto& ui = engine::UiSystem::of(world());
    const engine::Vector2 px = ui.screenSize();
    const float aspect = px.y > 0 ? px.x / px.y : 1.0f;
    const float d = Vector3::distance(bird->position(), target->position());
    const Vector3 t = cam->worldToViewportPoint(target->position(), aspect);
    // The depth test is needed because a point behind the camera can also project into the 0 to 1
    // range.
    const bool inView = t.z > 0 && t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1;
    // With farDistance at 20, a target in view hides the text at 15 units and shows it at 25; out
    // of view it shows at any distance.
    const bool show = !inView || d > farDistance;
    if (shownOn->activeSelf() != show) shownOn->setActive(show);
    if (!show) return;
    label->text = distanceText(d);
    // Near the arrow, wherever the camera has it on the screen.
    if (auto* rect = shownOn->get<engine::UiRect>()) {
        const Object* parent = shownOn->parent();
        // The floor keeps the divisions below finite when the canvas scale is zero.
        const float scale = parent ? std::max(ui.scaleOf(*parent), 0.0001f) : 1.0f;
        const arrowPlacementScript* placed = placement.get();
        engine::Vector2 arrowAt;
        float offset = above;
        if (placed && placed->shownRadius() > 0.0f) {
            arrowAt = placed->shownAt() / scale;
            // At scale 2 and gap 8, a radius of 60 pixels gives 30 + 8 = 38, which beats the
            // default `above` of 34; a radius of 40 gives 28, so 34 holds.
            offset = std::max(above, placed->shownRadius() / scale + gap);
        } else {
            const Vector3 a = cam->worldToViewportPoint(arrow->position(), aspect);
            // Viewport y grows upwards but screen y downwards, hence the flip.
            arrowAt = {a.x * px.x / scale, (1.0f - a.y) * px.y / scale};
        }
        rect->anchorMin = rect->anchorMax = {0, 0};
        // Over the arrow; under it where the top of the screen (the clock) would hide it.
        const bool under = arrowAt.y - offset - rect->size.y < topClear;
        // The pivot picks the text edge that faces the arrow. With offset 34 and a text 24 high,
        // an arrow at y 160 would put the text's top at 102, above the limit of 130, so its top
        // edge goes to 194 instead.
        rect->pivot = {0.5f, under ? 0.0f : 1.0f};
        rect->position = {arrowAt.x, under ? arrowAt.y + offset : arrowAt.y - offset};
    }
}

} // namespace game
