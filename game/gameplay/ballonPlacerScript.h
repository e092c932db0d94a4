#pragma once
// The level-authoring side of the balloons: PlaceBalloons scatters copies of the balloon templates
// over the level's rooftops, makes them children of this object and numbers them 1 to N, so that
// each balloon finds its item in the level's progress. It runs while the level is built (the
// button on `build`, or zorvek-author place-balloons), never in play.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class ballonScript;
class perchScript;

class ballonPlacerScript : public engine::ComponentOf<ballonPlacerScript> {
public:
    // Groups of scenery whose direct children are scanned for rooftops.
    std::vector<engine::Ref<engine::Object>> parents;
    // The rooftop points the last placement found.
    std::vector<engine::Vector3> possiblePositions;
    // A scanned object whose name contains one of these is a rooftop candidate.
    std::vector<std::string> NameContains;
    // How many balloons to place; the level's progress keeps 50 balloon items.
    int NumbertoPlace = 0;
    // Added to each chosen spot.
    engine::Vector3 PlacementOffset;
    // Balloon templates, used in turn.
    std::vector<engine::Ref<engine::Object>> ballons;
    // The balloons the last placement made.
    std::vector<engine::Ref<ballonScript>> ballonScripts;
    // The game controller, handed to every balloon.
    engine::Ref<perchScript> ps;
    // Carries the authoring button that runs PlaceBalloons; never read.
    bool build = false;

    // Places and numbers the balloons. Without a template or without a rooftop spot it changes
    // nothing and says why (lastProblem, and one log line).
    void PlaceBalloons();
    // The top surface within reach above a point, or (0, 0, 0).
    engine::Vector3 getTop(const engine::Vector3& p);

    // The placement the balloons below this object stand in, as one text: how many there are and
    // a hash of their numbers and spots (to a centimetre). Taken once, when the scene starts, so
    // that balloons popped since do not change it. The level's progress keeps it beside its
    // balloon items, so items recorded in another placement (the level built anew since) are
    // told apart from the balloons that stand now under the same numbers.
    const std::string& layout();
    void onStart() override { layout(); }

    // Why the last PlaceBalloons placed nothing; empty when it placed.
    const std::string& lastProblem() const { return problem; }
    // Told of every copy as it is placed, with the template it was copied from (the authoring
    // tool keeps the copy an instance of the template's prefab).
    std::function<void(const engine::Object& templ, engine::Object& copy)> onPlaced;

    void describe(engine::Fields& f) override;

private:
    std::string problem;
    std::string layout_;
};

} // namespace game
