#include "engine/render/Renderer.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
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
#include <array>
#include <cmath>

namespace engine {

namespace {
// Without a light in the scene: the default sun, high in the south-west.
const Quaternion kDefaultSunRotation = Quaternion::euler(50.0f, -30.0f, 0.0f);
// The colour behind the UI when no camera draws.
constexpr Color kNoCameraColor{0.0f, 0.0f, 0.0f};
// Auto quality: a pause between frames this long is no frame at all (a load, a stall): the frames
// after it settle again before they are judged.
constexpr double kNoFrameGapMs = 250.0;
// How far towards the sun the shadow map reaches beyond the view, for casters (a tower behind the
// camera) whose shadows fall into it.
constexpr float kCasterReach = 250.0f;

// A part lies flat when its height is under a sixteenth of its width; a wide flat part (ground,
// water, paving, a park's lawn) casts no shadow worth a pass over the whole map. A small one does: a
// roof slab closes the top of its house, and without it the sun would reach the ground behind the
// house through the open top of its walls.
constexpr float kWideFlatHalf = 40.0f;
bool castsShadow(const Bounds& b) {
    const float across = std::max(b.extents.x, b.extents.z);
    return b.extents.y * 16.0f >= across || across <= kWideFlatHalf;
}

// The sun's view of the part of the camera's view that takes shadows: an orthographic box around
// the sphere holding the view from the near plane to `reach`, its centre snapped to whole texels
// so that the shadows' edges do not crawl as the camera moves.
Matrix4 fitLightViewProjection(const Camera& camera, float aspect, float reach, const Vector3& toSun,
                               int texels, float& texelSize) {
    const float tanY = std::tan(std::clamp(camera.fieldOfView, 1e-2f, 179.0f) * 0.5f * MathUtil::kDegToRad);
    const float tanX = tanY * aspect;
    const Vector3 eye = camera.viewPosition();
    const Vector3 f = camera.viewForward(), r = camera.viewRight(), u = camera.viewUp();
    const float nearPlane = std::max(1e-3f, camera.nearClipPlane);
    std::array<Vector3, 8> corners;
    int k = 0;
    for (float d : {nearPlane, reach})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[static_cast<size_t>(k++)] = eye + f * d + r * (sx * tanX * d) + u * (sy * tanY * d);
    Vector3 centre;
    for (const Vector3& c : corners)
        centre = centre + c * 0.125f;
    float radius = 0;
    for (const Vector3& c : corners)
        radius = std::max(radius, (c - centre).length());
    radius = std::ceil(radius);
    const Vector3 up = std::abs(toSun.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const Matrix4 view = Matrix4::view({}, Quaternion::lookRotation(-toSun, up));
    Vector3 c = view.transformPoint(centre);
    const float texel = 2.0f * radius / static_cast<float>(texels);
    texelSize = texel;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    return Matrix4::orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                 c.z - radius - kCasterReach, c.z + radius) *
           view;
}
} // namespace

std::optional<ShadowQuality> parseShadowQuality(std::string_view text) {
    if (text == "auto") return ShadowQuality::Auto;
    if (text == "high") return ShadowQuality::High;
    if (text == "low") return ShadowQuality::Low;
    return std::nullopt;
}

const char* shadowQualityName(ShadowQuality q) {
    switch (q) {
    case ShadowQuality::High:
        return "high";
    case ShadowQuality::Low:
        return "low";
    case ShadowQuality::Auto:
        break;
    }
    return "auto";
}

void Renderer::setShadowQuality(ShadowQuality q) {
    quality_ = q;
    auto_.reset();
    lastFrame_.reset();
}

int Renderer::shadowMapSize() const {
    if (scene_ && !scene_->shadowMapsWork()) return 0;
    switch (quality_) {
    case ShadowQuality::High:
        return kHighShadowMapSize;
    case ShadowQuality::Low:
        return 0;
    case ShadowQuality::Auto:
        break;
    }
    const int step = auto_.step();
    return step == 0 ? kHighShadowMapSize : step == 1 ? kMediumShadowMapSize : 0;
}

namespace {

AutoQuality::Tuning autoTuning() {
    AutoQuality::Tuning t;
    t.budgetMs = Renderer::kFrameBudgetMs;
#ifdef __EMSCRIPTEN__
    // A browser cannot wait for its GPU without stalling the page: frames are timed from one to
    // the next, which the display's refresh paces, so a stretch steps down only when it is a
    // little over a 60 Hz frame, and nothing shows room to step back up.
    t.stepDownAbove = 18.0 / t.budgetMs;
    t.stepUpBelow = 0;
#endif
    return t;
}

} // namespace

void Renderer::watchFrameTime(std::chrono::steady_clock::time_point start) {
    if (quality_ != ShadowQuality::Auto) return;
    if (window_->paused()) {
        // The paused picture is redrawn now and then; it says nothing of a frame's cost.
        lastFrame_.reset();
        auto_.interrupt();
        return;
    }
    using Ms = std::chrono::duration<double, std::milli>;
#ifdef __EMSCRIPTEN__
    // From this frame's start to the last one's.
    const std::optional<std::chrono::steady_clock::time_point> last = lastFrame_;
    lastFrame_ = start;
    if (!last) return;
    const double ms = Ms(start - *last).count();
#else
    // From the start of drawing until the GPU has finished the frame: what the quality changes.
    // A frame drawn on a software renderer is finished before it is shown anyway.
    const bool gap = lastFrame_ && Ms(start - *lastFrame_).count() >= kNoFrameGapMs;
    finish();
    lastFrame_ = std::chrono::steady_clock::now();
    const double ms = Ms(*lastFrame_ - start).count();
    if (gap) {
        auto_.interrupt();
        return;
    }
#endif
    if (ms >= kNoFrameGapMs) {
        auto_.interrupt();
        return;
    }
    const int before = auto_.step();
    if (auto_.frame(ms)) {
        const int step = auto_.step();
        static constexpr const char* kStepNames[] = {"the full shadow map", "a smaller shadow map",
                                                     "drop shadows only"};
        Log::info("Renderer: frames take " + std::to_string(static_cast<int>(auto_.lastMedian() + 0.5)) +
                  " ms, quality steps " + (step > before ? "down" : "up") + " to " + kStepNames[step]);
    }
}

Renderer::Renderer() : auto_(autoTuning()) {}

// Detaching frees the GL objects and takes the loss handler, which captures this object, off the
// window.
Renderer::~Renderer() {
    setWindow(nullptr);
}

// Setting the same window again changes nothing. Otherwise the old window is left first, because
// releaseGl still needs window_ to make its context current.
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
            // With window_ null, a later setWindow or the destructor does not call into a window
            // that is gone.
            window_ = nullptr;
        });
    }
}

// Deleting GL objects acts on the current context, hence makeCurrent before the resets. If nothing
// was ever drawn there is nothing to free and the context is left alone.
void Renderer::releaseGl() {
    if (!scene_ && !ui_) return;
    window_->makeCurrent();
    scene_.reset();
    shadowPass_.reset();
    ui_.reset();
}

void Renderer::addUiPass(UiRenderPass* pass) {
    if (!pass) return;
    // Twice would draw it twice, or leave a copy behind after its one removeUiPass.
    ZV_ASSERT(std::find(uiPasses_.begin(), uiPasses_.end(), pass) == uiPasses_.end(),
              "a UI pass was registered with the renderer twice");
    if (std::find(uiPasses_.begin(), uiPasses_.end(), pass) == uiPasses_.end()) uiPasses_.push_back(pass);
}

void Renderer::removeUiPass(UiRenderPass* pass) {
    std::erase(uiPasses_, pass);
}

// A second request before the next drawn frame replaces the first, and the error of the previous
// capture is forgotten.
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

// The comparison is strict, so of several enabled cameras with equal depth the one registered
// first wins.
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

// The slot is the renderer's index in renderers_, negative while unregistered. It makes adding
// twice harmless and lets remove work without a search.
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
    // Must come last: when r is itself the last element, the line that moves the last one has just
    // written r's old slot back.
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

void Renderer::render(World& world) {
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
    const auto frameStart = std::chrono::steady_clock::now();
    glViewport(0, 0, width, height);

    if (Camera* camera = activeCamera()) {
        drawScene(*camera, width, height, world.time().time);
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
    watchFrameTime(frameStart);
}

void Renderer::drawScene(Camera& camera, int width, int height, double time) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
    const Frustum frustum(viewProjection);

    const Light* light = activeLight();
    const Vector3 shines = light ? light->object()->forward() : kDefaultSunRotation * Vector3::forward();
    const Vector3 toSun = (-shines).normalized();

    // The sun's shadow map covers the view out to the shadow distance (or the fog's end).
    const int mapSize = shadowMapSize();
    float shadowReach = std::min(kShadowDistance, std::max(camera.farClipPlane, 1.0f));
    if (camera.fog && camera.fogEnd > camera.fogStart) shadowReach = std::min(shadowReach, camera.fogEnd);
    float shadowTexel = 0;
    const Matrix4 lightViewProjection =
        mapSize > 0 ? fitLightViewProjection(camera, aspect, shadowReach, toSun, mapSize, shadowTexel)
                    : Matrix4::identity();
    const Frustum lightFrustum(lightViewProjection);

    const Vector3 eye = camera.viewPosition();
    for (MeshRenderer* r : renderers_) {
        const std::shared_ptr<const Mesh>& mesh = r->sharedMesh();
        if (!mesh) continue;
        const Bounds bounds = r->bounds();
        int role = frustum.intersects(bounds) ? ScenePass::kDrawn : 0;
        const bool standing = castsShadow(bounds);
        if (mapSize > 0 && standing && lightFrustum.intersects(bounds)) role |= ScenePass::kCasts;
        if (!role) continue;
        if (!standing) role |= ScenePass::kFlat;
        if (role & ScenePass::kDrawn) ++stats_.visible;
        if (role & ScenePass::kCasts) ++stats_.shadowCasters;
        const Matrix4& world = r->worldMatrix();
        const float distance = (bounds.center - eye).sqrLength();
        const float size = bounds.extents.sqrLength();
        const auto& parts = mesh->parts();
        for (size_t p = 0; p < parts.size(); ++p) {
            const Material* m = r->material(p);
            if (m && m->isWater()) {
                if (role & ScenePass::kDrawn)
                    scene_->addWater(mesh, static_cast<int>(p), world, m->mainColor(), distance,
                                     m->waveHeight());
                continue;
            }
            Color color = m ? m->mainColor() : Color::white();
            color.a = std::clamp(r->opacity, 0.0f, 1.0f);
            scene_->add(mesh, static_cast<int>(p), world, color, distance, size, role);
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
    const Color sun = light ? light->color : Light::kSunColor;
    const float intensity = light ? light->intensity : 1.0f;
    v.sunDirection = toSun;
    v.sunColor = {sun.r * intensity, sun.g * intensity, sun.b * intensity};
    v.ambient = light ? light->ambientColor : Light::kAmbientColor;
    v.width = width;
    v.height = height;
    v.shadowMapSize = mapSize;
    v.shadowTaps = mapSize >= kHighShadowMapSize ? 4 : 1;
    v.lightViewProjection = lightViewProjection;
    v.shadowTexelWorld = shadowTexel;
    v.time = time;
    v.shadowFadeStart = shadowReach * 0.8f;
    v.shadowFadeEnd = shadowReach;
    scene_->draw(v);
    stats_.shadowMapSize = scene_->shadowDrawCalls() > 0 ? mapSize : 0;
    stats_.shadowDrawCalls = scene_->shadowDrawCalls();
    stats_.drawCalls += scene_->drawCalls();
    stats_.instances += scene_->instances();
    drawShadows(viewProjection, camera);
}

void Renderer::drawShadows(const Matrix4& viewProjection, const Camera& camera) {
    // Cleared before the early return too, so no vertices of an earlier frame linger.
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
    // A start and end of zero stand for no fog.
    shadowPass_->draw(shadowVertices_, viewProjection, camera.viewPosition(), fog ? camera.fogStart : 0.0f,
                      fog ? camera.fogEnd : 0.0f);
    stats_.drawCalls += shadowPass_->drawCalls();
}

} // namespace engine
