#include "engine/ui/PausedLabel.h"

#include <algorithm>

namespace engine {

void PausedLabel::draw(Renderer2D& r) {
    const Vector2 size = r.size();
    painter_.begin(r);
    // The world stays visible under the dimming, so the player sees where they left off.
    painter_.rect({0, 0, size.x, size.y}, Color{0.0f, 0.0f, 0.0f, 0.35f});
    TextStyle style;
    style.pixelSize = std::max(24.0f, size.y * 0.08f);
    style.wrap = false;
    painter_.text(kText, {0, 0, size.x, size.y}, style, Color::white());
}

} // namespace engine
