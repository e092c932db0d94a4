#pragma once
// The renderer: the world's last phase. It draws the 3D scene from the active camera (the enabled
// camera with the highest depth) with the drop shadows of its shadow casters on the surfaces the
// surface probe finds, then lets each registered UI pass fill the 2D list and draws it on top,
// then writes a requested screen capture. It draws into the attached window; with no
// window, or a headless one, it draws nothing (renderers, cameras and bounds still work).
//
// The app's loop: world.frame(dt) (which ends with this), then window.swap().
#include "engine/core/System.h"
#include "engine/render/AutoQuality.h"
#include "engine/render/BlobShadows.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SurfaceProbe.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ScenePass;
class ShadowCaster;
class ShadowPass;
class UiPass;
class UiRenderPass;
class Window;

// How the sun's shadows are drawn. High: a 2048-texel shadow map fitted to the view, its edges
// softened by four filtered taps. Low: no shadow map, only the drop shadows under the casters.
// Auto probes the first frames at high and steps down (to a 1024-texel map with one filtered tap,
// then to low) while the frames take longer than the budget; it steps back up only with room to
// spare (AutoQuality).
enum class ShadowQuality { Auto, High, Low };
std::optional<ShadowQuality> parseShadowQuality(std::string_view text);
const char* shadowQualityName(ShadowQuality q);

class Renderer : public System {
public:
    // What auto quality keeps a frame within, in milliseconds (60 frames a second).
    static constexpr double kFrameBudgetMs = 1000.0 / 60.0;
    // The shadow map's side in texels at each step of quality.
    static constexpr int kHighShadowMapSize = 2048;
    static constexpr int kMediumShadowMapSize = 1024;
    // Shadows reach this far from the camera (less when the fog ends nearer) and fade out over
    // the last fifth.
    static constexpr float kShadowDistance = 200.0f;

    struct Stats {
        // Renderers that were enabled, and those of them inside the camera's view.
        int renderers = 0;
        int visible = 0;
        int drawCalls = 0;
        int instances = 0;
        // Drop shadows drawn, and the probes looked down for them.
        int shadows = 0;
        int probes = 0;
        // The sun's shadow map this frame: its side in texels (0: none), the casters drawn into
        // it and the draws that took.
        int shadowMapSize = 0;
        int shadowCasters = 0;
        int shadowDrawCalls = 0;
    };

    Renderer();
    ~Renderer() override;

    // The enabled mesh renderers, in the order they were enabled.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

    // The window to draw into; nullptr detaches. GL objects are made on the first drawn frame and
    // freed when the window goes or is detached.
    void setWindow(Window* window);
    Window* window() const { return window_; }

    void render(World& world) override;

    // UI passes draw in the order they were added; remove them before they go.
    void addUiPass(UiRenderPass* pass);
    void removeUiPass(UiRenderPass* pass);
    // The 2D list the UI passes draw into; its textures stay for the renderer's life.
    Renderer2D& renderer2D() { return ui2D_; }

    // At the end of the next drawn frame, writes it to this PNG file (in an existing folder).
    // Without a window nothing is written and the request is dropped with a log line.
    void captureNextFrame(std::string path);
    bool capturePending() const { return !capturePath_.empty(); }
    // Why the last requested capture was not written; empty when it was (or none was asked for).
    const std::string& captureError() const { return captureError_; }

    // Waits until everything drawn so far is really on the drawable (benchmarks time whole frames).
    void finish();

    // How shadow casters find the surface below them; none: no shadows are drawn.
    void setSurfaceProbe(SurfaceProbe probe) { probe_ = std::move(probe); }
    bool hasSurfaceProbe() const { return static_cast<bool>(probe_); }

    // The shadow quality asked for; auto by default.
    void setShadowQuality(ShadowQuality q);
    ShadowQuality shadowQuality() const { return quality_; }
    // The shadow map's side in texels that frames are drawn with now (0: drop shadows only).
    int shadowMapSize() const;
    // The step auto quality is at (0 high, 1 the smaller map, 2 drop shadows only).
    int autoStep() const { return auto_.step(); }

    Camera* activeCamera() const;
    // The light of the scene: the first enabled one; nullptr gives the default sun.
    Light* activeLight() const;
    const Stats& stats() const { return stats_; }

    // Registration, from the components' onEnable and onDisable.
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);
    void add(ShadowCaster* s);
    void remove(ShadowCaster* s);

private:
    void releaseGl();
    void drawScene(Camera& camera, int width, int height, double time);

    Window* window_ = nullptr;
    int lossHandler_ = 0;
    void drawShadows(const Matrix4& viewProjection, const Camera& camera);
    // Auto quality: hands the frame's cost to the choice of step, once the frame is drawn.
    void watchFrameTime(std::chrono::steady_clock::time_point start);

    ShadowQuality quality_ = ShadowQuality::Auto;
    AutoQuality auto_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;

    std::unique_ptr<ScenePass> scene_;
    std::unique_ptr<ShadowPass> shadowPass_;
    std::unique_ptr<UiPass> ui_;
    Renderer2D ui2D_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ShadowCaster*> casters_;
    SurfaceProbe probe_;
    std::vector<BlobShadows::Vertex> shadowVertices_;
    std::vector<UiRenderPass*> uiPasses_;
    std::vector<UiRenderPass*> uiPassesDrawn_; // this frame's copy of uiPasses_
    std::string capturePath_;
    std::string captureError_;
    Stats stats_;
};

} // namespace engine
