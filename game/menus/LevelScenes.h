#pragma once
// Level scenes by level number: the scene of level 2 is named "2". Whether a level has a scene
// is read from the assets folder, so a saved level number that no scene answers to (a save from
// a later version, a hand-edited file) can be caught before the load is asked for.
#include <string>

namespace game {

// The scene name of a level: its number in decimal digits.
std::string levelSceneName(int levelID);
// Whether the assets hold a scene for the level.
bool levelSceneExists(int levelID);
// The analytics event logged at every launch and at every game start, with the level number.
void logLevelPlayed(int levelID);

} // namespace game
