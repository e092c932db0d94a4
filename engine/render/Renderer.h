#pragma once
// The renderer: the world's last phase. It draws the 3D scene from the active camera (the enabled
// camera with the highest depth) with the drop shadows of its shadow casters on the surfaces the
// surface probe finds, then lets each registered UI pass fill the 2D list and draws it on top,
// then writes a requested screen capture. It draws into the attached window; with no
// window, or a headless one, it draws nothing (renderers, cameras and bounds still work).
//
// The app's loop: world.frame(dt) (which ends with this), then window.swap().
#include "engine/core/System.h"
#include "engine/render/BlobShadows.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SurfaceProbe.h"

#include <memory>
#include <string>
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

class Renderer : public System {
public:
    struct Stats {
        // Renderers that were enabled, and those of them inside the camera's view.
        int renderers = 0;
        int visible = 0;
        int drawCalls = 0;
        int instances = 0;
        // Drop shadows drawn, and the probes looked down for them.
        int shadows = 0;
        int probes = 0;
    };

    Renderer();
    ~Renderer() override;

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
    void drawScene(Camera& camera, int width, int height);

    Window* window_ = nullptr;
    int lossHandler_ = 0;
    void drawShadows(const Matrix4& viewProjection, const Camera& camera);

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
