#pragma once
// A game nobody looks at (the headless autopilot's, a replay played back headless): what only
// moves the picture is switched off. The camera's way round the scenery casts rays every frame and
// sets nothing but the view it is drawn from, and the fading of small things between camera and
// bird sets nothing but how they are drawn, so the game goes exactly the same way without them.
namespace engine {
class World;
}

namespace app {

void leaveUnseen(engine::World& world);

} // namespace app
