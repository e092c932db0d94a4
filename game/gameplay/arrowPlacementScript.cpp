#include "game/gameplay/arrowPlacementScript.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Object;
using engine::Vector2;
using engine::Vector3;

namespace {
// Passes over the panels: one pushed below a panel can land on another further down.
constexpr int kPasses = 4;
} // namespace

void arrowPlacementScript::describe(engine::Fields& f) {
    f.field("target", target);
    f.field("rig", rig);
    f.field("arrow", arrow);
    f.field("camera", camera);
    f.field("offset", offset);
    f.field("keepClear", keepClear);
    f.field("nearest", nearest);
    f.field("largest", largest);
    f.field("margin", margin);
}

void arrowPlacementScript::onFrame() {
    Object* r = rig.get();
    const Object* bird = target.get();
    if (!r || !bird) return;
    Vector3 P = bird->position() + offset;
    r->setLocalScale(Vector3::one());
    r->setPosition(P);
    shownRadius_ = 0.0f;

    const engine::MeshRenderer* model = arrow.get();
    const engine::Camera* cam = camera ? camera.get() : get<engine::Camera>();
    if (!model || !model->object()->activeInHierarchy() || !cam) return;
    auto& ui = engine::UiSystem::of(world());
    const Vector2 screen = ui.screenSize();
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return;
    const float aspect = screen.x / screen.y;
    const float tanHalf = std::tan(0.5f * cam->fieldOfView * engine::MathUtil::kDegToRad);

    // The rig in the view's frame; never nearer than `nearest` in front of it.
    const Vector3 V = cam->viewPosition();
    const engine::Quaternion Q = cam->viewRotation();
    Vector3 local = Q.inverse() * (P - V);
    local.z = std::max(local.z, nearest);

    // The arrow's bounding sphere at the rig's own scale, and the circle it covers on the screen.
    const engine::Mesh* mesh = model->mesh();
    const Vector3 size = mesh ? mesh->localBounds().extents : Vector3::zero();
    const Vector3 s = model->object()->lossyScale();
    const float R = Vector3(size.x * s.x, size.y * s.y, size.z * s.z).length();
    // Seen from in front the sphere covers R / (z - R) of the focal length, and off the middle of
    // the picture it stretches outwards by the distance over the depth.
    const float focal = 0.5f * screen.y / tanHalf;
    float radius = R * focal / std::max(local.z - R, 0.5f * local.z) * (local.length() / local.z);
    const float most = 0.5f * largest * screen.y;
    const float scale = radius > most ? most / radius : 1.0f;
    radius *= scale;

    // Its middle on the screen, pixels from the top left, out from under the panels.
    Vector2 c{(0.5f + 0.5f * local.x / (local.z * tanHalf * aspect)) * screen.x,
              (0.5f - 0.5f * local.y / (local.z * tanHalf)) * screen.y};
    // A reference pixel of the panels' canvas, in drawable pixels.
    float referencePixel = 1.0f;
    for (const auto& panel : keepClear)
        if (const Object* p = panel.get()) {
            referencePixel = std::max(ui.scaleOf(*p), 0.0001f);
            break;
        }
    const float room = radius + margin * referencePixel;
    for (int pass = 0; pass < kPasses; ++pass) {
        bool moved = false;
        for (const auto& panelRef : keepClear) {
            const Object* panel = panelRef.get();
            if (!panel || !panel->activeInHierarchy()) continue;
            const auto b = ui.rectOf(*panel);
            if (c.x > b.x - room && c.x < b.x + b.width + room && c.y > b.y - room &&
                c.y < b.y + b.height + room) {
                c.y = b.y + b.height + room;
                moved = true;
            }
        }
        const Vector2 lo{room, room};
        const Vector2 hi{screen.x - room, screen.y - room};
        const Vector2 kept{lo.x < hi.x ? std::clamp(c.x, lo.x, hi.x) : 0.5f * screen.x,
                           lo.y < hi.y ? std::clamp(c.y, lo.y, hi.y) : 0.5f * screen.y};
        moved = moved || !(kept == c);
        c = kept;
        if (!moved) break;
    }

    // Back into the world at the depth it had.
    local.x = (2.0f * c.x / screen.x - 1.0f) * local.z * tanHalf * aspect;
    local.y = (1.0f - 2.0f * c.y / screen.y) * local.z * tanHalf;
    r->setPosition(V + Q * local);
    r->setLocalScale(Vector3::one() * scale);
    shownAt_ = c;
    shownRadius_ = radius;
}

} // namespace game
