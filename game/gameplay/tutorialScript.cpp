/*
 * Runs the three-page tutorial panel from one counter, page, which starts at 1. Show opens the
 * panel on page one, each Next steps the counter and switches the page objects to match, and the
 * step past page three closes the panel. Hide leaves the panel as it is and only stores the
 * toggle's choice.
 */
#include "game/gameplay/tutorialScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/DB.h"

namespace game {

using Assets::Data::DB;

void tutorialScript::describe(engine::Fields& f) {
    f.field("p1", p1);
    f.field("p2", p2);
    f.field("p3", p3);
    f.field("tutorialPanel", tutorialPanel);
    f.field("btext", btext);
    f.field("ds", ds);
    f.method("Show", [this] { Show(); });
    f.method("Next", [this] { Next(); });
    f.method("Hide", [this] { Hide(); });
}

void tutorialScript::onStart() {
    caption(kNext);
}

void tutorialScript::pages(bool one, bool two, bool three) {
    if (engine::Object* o = p1.get()) o->setActive(one);
    if (engine::Object* o = p2.get()) o->setActive(two);
    if (engine::Object* o = p3.get()) o->setActive(three);
}

void tutorialScript::caption(const char* text) {
    if (engine::Text* t = btext.get()) t->text = text;
}

void tutorialScript::Show() {
    page = 1;
    // Needed on reopening: Next closes the panel with "DONE" still on the button.
    caption(kNext);
    pages(true, false, false);
    if (engine::Object* panel = tutorialPanel.get()) panel->setActive(true);
}

void tutorialScript::Next() {
    const int old = page;
    page = old + 1;
    if (old == 1) pages(false, true, false);
    if (page == 3) {
        pages(false, false, true);
        caption(kDone);
    }
    // From page 3 the counter becomes 4: page one is made active again and the counter returns to
    // 1.
    if (page > 3) {
        pages(true, false, false);
        page = 1;
        if (engine::Object* panel = tutorialPanel.get()) panel->setActive(false);
    }
}

void tutorialScript::Hide() {
    const engine::Toggle* toggle = ds.get();
    // Without a toggle this stores 0, the same as leaving it off.
    DB::TutDone = toggle && toggle->isOn() ? 1 : 0;
    DB::Save();
}

} // namespace game
