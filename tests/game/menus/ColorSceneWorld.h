#pragma once
// The colour scene as a player gets it, on a settings store of the test's own: the shipped colour
// sets with the test's choice of them unlocked, stored as an earlier save would have left them,
// then the scene "cust" (or another of the game's scenes) loaded and run. Taps, keys and the body
// colour of the shared bird material are at hand.
#include "engine/core/Color.h"
#include "tests/game/input_camera/SandboxFlight.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchProgress.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Material;
class Object;
} // namespace engine

namespace game {
class colorsetButtonScript;
class colorsetScript;
class birdColorSelectorScript;
class MenuNavigation;
} // namespace game

namespace menutest {

// The shipped colour-set resource's JSON with only these Ids unlocked.
std::string shippedSetsWithOpen(const std::set<int>& open);
// One shipped set as a stored record's JSON.
std::string shippedSet(int id);
// The colour text of a part of a shipped set ("body" of set 3: "3F86CF").
std::string shippedColor(int id, const std::string& part);
// One of the five shared bird materials by part name ("body", ...), as the asset database has it.
std::shared_ptr<engine::Material> birdMaterial(const std::string& part);
// The six-digit text of a material's surface colour.
std::string colorOf(const std::shared_ptr<engine::Material>& m);

class ColorSceneWorld {
public:
    // Stores the shipped sets with `open` unlocked before the scene opens (nothing stored without
    // them: a first start); `chosen` is stored under "BirdColor" when not empty.
    explicit ColorSceneWorld(const std::optional<std::set<int>>& open = std::nullopt,
                             const std::string& chosen = "");
    ~ColorSceneWorld();

    // Loads a scene of the game (headless, or drawn into a window of this size) and runs a frame.
    void open(const std::string& scene = "cust");
    void openDrawn(int width, int height, const std::string& scene = "cust");

    game::colorsetScript& controller() const;
    std::vector<game::colorsetButtonScript*> buttons() const;
    game::colorsetButtonScript* buttonFor(int id) const;
    game::birdColorSelectorScript& selector() const;
    game::MenuNavigation& navigation() const;
    engine::Object& doneButton() const;
    // The set whose button shows the worn mark; 0 for none, -1 for more than one.
    int wornMark() const;

    // A finger (or the mouse, pointer 0) goes down at the centre of an object and comes up again
    // a frame later.
    void tap(const engine::Object& o, int pointer = 5);
    // A key goes down, stays for a frame and comes up again.
    void key(const std::string& name);
    const std::string& currentScene() const;

    testsupport::ScratchProgress progress;
    testsupport::LogRecorder log;
    std::unique_ptr<inputtest::SandboxFlight> scene;
};

} // namespace menutest
