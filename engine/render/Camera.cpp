/*
 * Keeps the camera listed with the world's Renderer while it is enabled, and turns its pose and
 * lens fields into view and projection matrices. Viewport points are computed from those same
 * matrices, so they agree with the picture for the same aspect.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void Camera::describe(Fields& f) {
    f.field("fieldOfView", fieldOfView);
    f.field("nearClipPlane", nearClipPlane);
    f.field("farClipPlane", farClipPlane);
    f.field("depth", depth);
    f.field("skyTopColor", skyTopColor);
    f.field("skyHorizonColor", skyHorizonColor);
    f.field("groundColor", groundColor);
    f.field("fog", fog);
    f.field("fogStart", fogStart);
    f.field("fogEnd", fogEnd);
}

void Camera::onEnable() {
    world().system<Renderer>().add(this);
}
void Camera::onDisable() {
    world().system<Renderer>().remove(this);
}

Vector3 Camera::viewPosition() const {
    return viewPose_ ? viewPose_->position : object()->position();
}

Quaternion Camera::viewRotation() const {
    return viewPose_ ? viewPose_->rotation : object()->rotation();
}

Matrix4 Camera::viewMatrix() const {
    return Matrix4::view(viewPosition(), viewRotation());
}

Matrix4 Camera::projectionMatrix(float aspect) const {
    // Keep the volume sound whatever the scene data says.
    const float nearPlane = std::max(1e-3f, nearClipPlane);
    // Far always ends up beyond near: with near 0.3 and far 0.1 it becomes 0.3003.
    const float farPlane = std::max(nearPlane * 1.001f, farClipPlane);
    const float fov = std::clamp(fieldOfView, 1e-2f, 179.0f);
    return Matrix4::perspective(fov, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

Vector3 Camera::worldToViewportPoint(const Vector3& world, float aspect) const {
    const Vector3 v = viewMatrix().transformPoint(world);
    const Matrix4 p = projectionMatrix(aspect);
    // A point exactly in the camera's plane would divide by zero. Behind the camera w is negative
    // and mirrors x and y, so check the sign of z before using them.
    const float w = v.z != 0 ? v.z : 1e-6f;
    const float x = p.at(0, 0) * v.x / w;
    const float y = p.at(1, 1) * v.y / w;
    // Maps -1..1 to 0..1: a point on the view axis lands at 0.5, 0.5.
    return {0.5f * x + 0.5f, 0.5f * y + 0.5f, v.z};
}

} // namespace engine
