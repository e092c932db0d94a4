/*
 * Each frame pulls the store's notice text into the label and switches label and background
 * together, so the notice follows the store with no state kept here.
 */
#include "game/menus/SaveNotice.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"

namespace game {

void SaveNotice::describe(engine::Fields& f) {
    f.field("shownWith", shownWith);
    f.field("background", background);
    f.field("label", label);
}

void SaveNotice::onFrame() {
    const std::string& notice = Assets::Data::DB::SaveNoticeText();
    engine::Object* panel = shownWith.get();
    // With no panel to follow, a non-empty text alone is enough to show the notice.
    const bool show = !notice.empty() && (!panel || panel->activeInHierarchy());
    if (engine::Text* text = label.get()) {
        // Compared first, so a steady frame copies nothing.
        if (text->text != notice) text->text = notice;
        if (text->enabled() != show) text->setEnabled(show);
    }
    if (engine::Image* image = background.get(); image && image->enabled() != show) image->setEnabled(show);
}

} // namespace game
