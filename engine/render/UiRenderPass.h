#pragma once
// Whoever draws the UI registers one of these with the renderer; it is called every drawn frame,
// after the 3D scene, to fill the frame's 2D list.
namespace engine {

class Renderer2D;

class UiRenderPass {
public:
    virtual ~UiRenderPass() = default;
    virtual void draw(Renderer2D& r) = 0;
};

} // namespace engine
