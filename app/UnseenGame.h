#pragma once
// A game nobody looks at (the headless autopilot's, a replay played back headless): what only
// moves the picture is switched off. The camera's way round the scenery casts rays every frame and
// sets nothing but the view it is drawn from; the fading of small things between camera and bird,
// the message markers and edge pointers, the first-game hints, the arrow's distance label and the
// arrow's placement in the picture set nothing but what is drawn. The game goes exactly the same
// way without them.
namespace engine {
class World;
}

namespace app {

void leaveUnseen(engine::World& world);

} // namespace app
