/*
 * Edits the colour-set list in memory and writes it back whole. Stepping through the list paints a
 * set on the preview materials, and adding one reads the colours back from those same materials,
 * so what is on show is what gets appended. Only Save changes the file, and a failed read at start
 * blocks it for as long as this component lives.
 */
#include "game/menus/editor/birdEditorScript.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/menus/editor/ColorSetFile.h"

#include <functional>

namespace game {

using Assets::Data::BirdColor;

void birdEditorScript::onStart() {
    std::string error;
    // A failed read leaves the list untouched, so it starts as an empty list rather than an unset
    // one.
    birdColors = std::vector<std::shared_ptr<BirdColor>>();
    if (!ColorSetFile::read(ColorSetFile::path(), birdColors, error)) {
        unreadable_ = true;
        say(error + "; it will not be overwritten");
    }
    LoadBirdColor(cid);
    // LoadBirdColor says nothing when the Id is missing, so that case is reported here. After a
    // failed read this is skipped, or it would replace the error in the status text.
    if (!unreadable_ && !ColorSetFile::find(birdColors, cid))
        say(std::to_string(birdColors ? birdColors->size() : 0) + " colour sets, none with Id " +
            std::to_string(cid));
}

void birdEditorScript::LoadBirdColor(int32_t id) {
    const std::shared_ptr<BirdColor> set = ColorSetFile::find(birdColors, id);
    if (!set) return;
    materials.paint(*set);
    say("Set " + std::to_string(id) + " of " + std::to_string(birdColors->size()) +
        (set->locked ? ", unlocks above " + std::to_string(set->xp) + " XP" : ", open from the start"));
}

void birdEditorScript::LoadNextColor() {
    // With 5 sets, 4 goes to 5 and 5 goes back to 1. If no set has the new Id, the materials and
    // the status stay as they were.
    cid = ColorSetFile::nextId(cid, birdColors ? birdColors->size() : 0);
    LoadBirdColor(cid);
}

void birdEditorScript::AddColor() {
    // A part without a material gives no text instead of a made-up colour.
    auto text = [](const std::shared_ptr<engine::Material>& m) -> std::optional<std::string> {
        if (!m) return std::nullopt;
        return m->mainColor().toHex();
    };
    // The order body, belly, beak, neck, eye is what append expects. With 7 sets in the list the
    // new one gets Id 8 and 16000 XP; cid does not move to it.
    const std::shared_ptr<BirdColor> added =
        ColorSetFile::append(birdColors, {text(materials.body), text(materials.belly), text(materials.beak),
                                          text(materials.neck), text(materials.eye)});
    say("Added set " + std::to_string(added->Id) + " (locked, unlocks above " + std::to_string(added->xp) +
        " XP); not saved yet");
}

bool birdEditorScript::Save() {
    const std::filesystem::path file = ColorSetFile::path();
    // The list began empty after the failed read, so writing it would wipe out the sets still in
    // that file.
    if (unreadable_) {
        say(file.string() + " could not be read when the editor started; not overwriting it");
        return false;
    }
    std::string error;
    // A failed write leaves the list in memory, so Save can be tried again.
    if (!ColorSetFile::write(file, birdColors, error)) {
        say(error);
        return false;
    }
    say("Saved " + std::to_string(birdColors->size()) + " colour sets to " + file.string());
    return true;
}

void birdEditorScript::say(const std::string& line) {
    engine::Log::write("Colour set editor: ", line);
    if (engine::Text* t = status.get()) t->text = line;
}

void birdEditorScript::describe(engine::Fields& f) {
    materials.describe(f);
    f.field("cid", cid);
    f.field("status", status);
    f.method("LoadNextColor", [this] { LoadNextColor(); });
    f.method("AddColor", [this] { AddColor(); });
    f.method("Save", [this] { Save(); });
    f.method("LoadBirdColor", std::function<void(int)>([this](int id) { LoadBirdColor(id); }));
}

} // namespace game
