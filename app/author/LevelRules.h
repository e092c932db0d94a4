#pragma once
// The rules a level scene keeps beyond loading cleanly, each broken rule one line that names it.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app::author {

// Rooftop spots found the way the game finds them, and what the rules make of them.
struct LevelReport {
    std::vector<std::string> problems;
    // Rules that could not be checked in this build (their component type is not part of the game).
    std::vector<std::string> skipped;
    int spots = 0;
};

// `world` holds the level, loaded and started (its game controller has scanned the scenery).
// `file` prefixes every line.
LevelReport checkLevelRules(engine::World& world, const std::string& file);

} // namespace app::author
