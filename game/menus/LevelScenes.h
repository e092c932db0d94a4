#pragma once
// Level scenes by level number: the scene of level 2 is named "2". Whether a level has a scene
// is read from the assets folder, so a saved level number that no scene answers to (a save from
// a later version, a hand-edited file) can be caught before the load is asked for.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The scene name of a level: its number in decimal digits.
std::string levelSceneName(int levelID);
// Whether the assets hold a scene for the level.
bool levelSceneExists(int levelID);
// The level a scene is the scene of: its name in decimal digits (1 to 9999), else none.
std::optional<int> levelOfScene(std::string_view sceneName);
// A current level that names no level (no scene answers to it: a save from a later version, a
// hand-edited file) becomes level 1, with one log line, and its record is brought in.
void settleCurrentLevel();
// The level scene `sceneName` has started: the game in it is filed under its level. Its record is
// brought in when another is open; the level becomes the current one when the player could have
// picked it (it is open), else it is played and recorded under its own number while the current
// level stays, and one log line says so. A scene of no level changes nothing.
void openLevelOfScene(std::string_view sceneName);
// The analytics event logged at every launch and at every game start, with the level number.
void logLevelPlayed(int levelID);

} // namespace game
