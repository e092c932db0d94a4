#pragma once
// The colour set editor, for the game's authors in the editing scene "coloreditor" (no menu of
// the game leads there). It loads the colour-set resource, shows any set on the bird model,
// appends the colours now on the model as a new set, and writes the whole list back to the
// resource's file (ColorSetFile), which a first start of the game reads. The three operations are
// bound to the scene's buttons.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/data/BirdColor.h"
#include "game/data/RecordList.h"
#include "game/menus/BirdMaterials.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
}

namespace game {

class birdEditorScript : public engine::ComponentOf<birdEditorScript> {
public:
    // The sets being edited: the tool's own list, separate from the store's.
    Assets::Data::RecordList<Assets::Data::BirdColor> birdColors;
    // The five materials of the bird model on show; their "_ColorMain" is read and written.
    BirdMaterials materials;
    // Id of the set shown last.
    int32_t cid = 1;
    // Tells the author which set is on show and how the last operation went (may be left out).
    engine::Ref<engine::Text> status;

    // Loads the list from the resource (an empty list without one) and shows set cid.
    void onStart() override;
    // Shows the first set with this Id; nothing happens when there is none.
    void LoadBirdColor(int32_t id);
    // Shows the set after cid, back to Id 1 after the last.
    void LoadNextColor();
    // Appends the model's current colours as a new, locked set with the next Id and 2000 XP per
    // Id. Nothing is written yet.
    void AddColor();
    // Writes the whole list to the resource's file; false (logged and shown) when it could not be
    // written, or when the file was there but unreadable at start (it is never overwritten then).
    bool Save();

    void describe(engine::Fields& f) override;

private:
    void say(const std::string& line);
    // The resource could not be read at start: saving would replace what the author has.
    bool unreadable_ = false;
};

} // namespace game
