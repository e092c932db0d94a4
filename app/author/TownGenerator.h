#pragma once
// The level generator: a town scene built from a small description (Assets/Levels/N.json). The
// description names a seed, the town's size, its street grid, building heights, districts,
// landmarks, scenery and palette; the generator turns it into a scene document (scenery, rooftops,
// the level prefab with its overrides) and the palette's material files. The same description
// always gives the same documents; the random choices come from the description's seed alone.
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace app::author {

// A description that cannot be used: the message names the member and what is wrong with it.
struct TownError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct GeneratedTown {
    // The scene, in the loader's form (read back through the loader and written by the scene writer).
    nlohmann::json scene;
    // Material files by asset path ("Assets/Data/Materials/Levels/1/Wall0.json") and their contents.
    std::map<std::string, nlohmann::ordered_json> materials;
    // The town's own models (its houses, streets and terraces by region, its hills) by asset path
    // ("Assets/Data/Meshes/Levels/1/Town_0_-1.json") and their contents.
    std::map<std::string, nlohmann::ordered_json> meshes;
};

// Builds the town of `description`; `file` names the description in error messages.
GeneratedTown generateTown(const nlohmann::json& description, const std::string& file);

} // namespace app::author
