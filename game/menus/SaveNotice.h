#pragma once
// The small notice the menu (which is also the results screen) shows while progress cannot be
// saved, "Progress can't be saved: the save folder is read-only", or after the save file was
// replaced, "Progress reloaded: the save file was replaced". It sits in its own corner of the
// menu canvas, clear of the panels, shows only while `shownWith` (the menu's main panel) is
// shown and never during play, and goes as soon as a save works again: nothing to dismiss.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

namespace game {

class SaveNotice : public engine::ComponentOf<SaveNotice> {
public:
    // The notice shows only while this object is shown.
    engine::Ref<engine::Object> shownWith;
    // The backing pill and the text, hidden together while there is nothing to say.
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> label;

    void onFrame() override;
    void describe(engine::Fields& f) override;
};

} // namespace game
