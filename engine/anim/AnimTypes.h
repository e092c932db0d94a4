#pragma once
namespace engine {

// Makes "Animator" and "AnimatorController" known to scene and asset files.
void registerAnimTypes();

} // namespace engine
