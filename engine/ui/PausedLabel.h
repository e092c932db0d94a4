#pragma once
// The "Paused" label drawn over the last picture while the game waits for its window to get the
// focus back: a dimmed screen with the word in the middle. The app adds it to the renderer only
// while it redraws a paused frame.
#include "engine/render/UiRenderPass.h"
#include "engine/ui/UiPainter.h"

namespace engine {

class PausedLabel : public UiRenderPass {
public:
    static constexpr const char* kText = "Paused";

    void draw(Renderer2D& r) override;

private:
    UiPainter painter_;
};

} // namespace engine
