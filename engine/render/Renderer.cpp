#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScenePass.h"
#include "engine/render/ShadowCaster.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/UiPass.h"
#include "engine/render/UiRenderPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Without a light in the scene: the default sun, high in the south-west.
const Quaternion kDefaultSunRotation = Quaternion::euler(50.0f, -30.0f, 0.0f);
// The colour behind the UI when no camera draws.
constexpr Color kNoCameraColor{0.0f, 0.0f, 0.0f};
} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    setWindow(nullptr);
}

void Renderer::setWindow(Window* window) {
    if (window == window_) return;
    if (window_) {
        releaseGl();
        window_->removeContextLossHandler(lossHandler_);
    }
    window_ = window;
    if (window_) {
        // Should the window go first, the GL objects go while its context still exists.
        lossHandler_ = window_->addContextLossHandler([this] {
            scene_.reset();
            shadowPass_.reset();
            ui_.reset();
            window_ = nullptr;
        });
    }
}

void Renderer::releaseGl() {
    if (!scene_ && !ui_) return;
    window_->makeCurrent();
    scene_.reset();
    shadowPass_.reset();
    ui_.reset();
}

void Renderer::addUiPass(UiRenderPass* pass) {
    if (pass && std::find(uiPasses_.begin(), uiPasses_.end(), pass) == uiPasses_.end())
        uiPasses_.push_back(pass);
}

void Renderer::removeUiPass(UiRenderPass* pass) {
    std::erase(uiPasses_, pass);
}

void Renderer::captureNextFrame(std::string path) {
    capturePath_ = std::move(path);
    captureError_.clear();
}

void Renderer::finish() {
    if (!scene_) return;
    window_->makeCurrent();
#ifdef __EMSCRIPTEN__
    // WebGL's finish does not wait in every browser; reading a pixel back always does.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#else
    glFinish();
#endif
}

Camera* Renderer::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Light* Renderer::activeLight() const {
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Renderer::add(MeshRenderer* r) {
    if (r->slot_ >= 0) return;
    r->slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}

void Renderer::remove(MeshRenderer* r) {
    if (r->slot_ < 0) return;
    // Swap with the last: the order of drawing opaque batches does not matter.
    MeshRenderer* last = renderers_.back();
    renderers_[static_cast<size_t>(r->slot_)] = last;
    last->slot_ = r->slot_;
    renderers_.pop_back();
    r->slot_ = -1;
}

void Renderer::add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void Renderer::remove(Camera* c) {
    std::erase(cameras_, c);
}
void Renderer::add(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void Renderer::remove(Light* l) {
    std::erase(lights_, l);
}
void Renderer::add(ShadowCaster* s) {
    if (std::find(casters_.begin(), casters_.end(), s) == casters_.end()) casters_.push_back(s);
}
void Renderer::remove(ShadowCaster* s) {
    std::erase(casters_, s);
}

void Renderer::render(World&) {
    stats_ = {};
    stats_.renderers = static_cast<int>(renderers_.size());
    if (!window_ || window_->headless()) {
        if (!capturePath_.empty()) {
            captureError_ = "Screen capture: no window, nothing drawn to write to " + capturePath_;
            Log::error(captureError_);
            capturePath_.clear();
        }
        return;
    }
    window_->makeCurrent();
    if (!scene_) {
        scene_ = std::make_unique<ScenePass>(window_->isGles());
        shadowPass_ = std::make_unique<ShadowPass>(window_->isGles());
        ui_ = std::make_unique<UiPass>(window_->isGles());
    }
    const int width = window_->drawableWidth();
    const int height = window_->drawableHeight();
    if (width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);

    if (Camera* camera = activeCamera()) {
        drawScene(*camera, width, height);
    } else {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    ui2D_.begin(width, height);
    // A pass may add or remove passes as it draws: the frame's list is a copy, into storage kept
    // from frame to frame.
    uiPassesDrawn_.assign(uiPasses_.begin(), uiPasses_.end());
    for (UiRenderPass* pass : uiPassesDrawn_)
        pass->draw(ui2D_);
    ui_->draw(ui2D_, width, height);
    stats_.drawCalls += ui_->drawCalls();

    if (!capturePath_.empty()) {
        FrameCapture::writePng(capturePath_, FrameCapture::read(width, height), &captureError_);
        capturePath_.clear();
    }
}

void Renderer::drawScene(Camera& camera, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
    const Frustum frustum(viewProjection);

    const Vector3 eye = camera.viewPosition();
    for (MeshRenderer* r : renderers_) {
        const std::shared_ptr<const Mesh>& mesh = r->sharedMesh();
        if (!mesh) continue;
        const Bounds bounds = r->bounds();
        if (!frustum.intersects(bounds)) continue;
        ++stats_.visible;
        const Matrix4& world = r->worldMatrix();
        const float distance = (bounds.center - eye).sqrLength();
        const float size = bounds.extents.sqrLength();
        const auto& parts = mesh->parts();
        for (size_t p = 0; p < parts.size(); ++p) {
            const Material* m = r->material(p);
            scene_->add(mesh, static_cast<int>(p), world, m ? m->mainColor() : Color::white(), distance,
                        size);
        }
    }

    ScenePass::View v;
    v.viewProjection = viewProjection;
    v.cameraPosition = eye;
    const float tanY = std::tan(std::clamp(camera.fieldOfView, 1e-2f, 179.0f) * 0.5f * MathUtil::kDegToRad);
    v.right = camera.viewRight() * (tanY * aspect);
    v.up = camera.viewUp() * tanY;
    v.forward = camera.viewForward();
    v.skyTop = camera.skyTopColor;
    v.skyHorizon = camera.skyHorizonColor;
    v.ground = camera.groundColor;
    if (camera.fog) {
        v.fogStart = camera.fogStart;
        v.fogEnd = camera.fogEnd;
    }
    const Light* light = activeLight();
    const Vector3 shines = light ? light->object()->forward() : kDefaultSunRotation * Vector3::forward();
    const Color sun = light ? light->color : Light::kSunColor;
    const float intensity = light ? light->intensity : 1.0f;
    v.sunDirection = (-shines).normalized();
    v.sunColor = {sun.r * intensity, sun.g * intensity, sun.b * intensity};
    v.ambient = light ? light->ambientColor : Light::kAmbientColor;
    scene_->draw(v);
    stats_.drawCalls += scene_->drawCalls();
    stats_.instances += scene_->instances();
    drawShadows(viewProjection, camera);
}

void Renderer::drawShadows(const Matrix4& viewProjection, const Camera& camera) {
    shadowVertices_.clear();
    if (!probe_ || casters_.empty()) return;
    // Counts the looks down, for the statistics.
    const SurfaceProbe counted = [this](const Vector3& from, float maxDistance) {
        ++stats_.probes;
        return probe_(from, maxDistance);
    };
    for (const ShadowCaster* c : casters_)
        if (c->isActiveAndEnabled() &&
            BlobShadows::add(*c, c->object()->position(), counted, shadowVertices_))
            ++stats_.shadows;
    const bool fog = camera.fog;
    shadowPass_->draw(shadowVertices_, viewProjection, camera.viewPosition(), fog ? camera.fogStart : 0.0f,
                      fog ? camera.fogEnd : 0.0f);
    stats_.drawCalls += shadowPass_->drawCalls();
}

} // namespace engine
