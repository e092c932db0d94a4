// The tutorial: its three pages and caption, its opening at the start of every game while it is
// not switched off, and the choice stored in the saved progress.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/DB.h"
#include "game/gameplay/playScript.h"
#include "game/gameplay/tutorialScript.h"
#include "tests/game/collectibles/CollectFixture.h"

#include <gtest/gtest.h>

namespace {

using Assets::Data::DB;
using collecttest::CollectFixture;
using engine::Object;

// The panel as a level scene has it: three pages, the paging button's caption, the toggle.
struct Panel {
    explicit Panel(CollectFixture& f) : world(f.g.w.world) {
        Object* panel = world.create("Tutorial");
        panel->setActive(false);
        tutorial = world.create("TutorialScript")->add<game::tutorialScript>();
        tutorial->tutorialPanel = panel;
        for (auto* p : {&tutorial->p1, &tutorial->p2, &tutorial->p3}) {
            Object* page = world.create("Page", panel);
            page->setActive(false);
            *p = page;
        }
        caption = world.create("Caption", panel)->add<engine::Text>();
        tutorial->btext = caption;
        toggle = world.create("DontShow", panel)->add<engine::Toggle>();
        tutorial->ds = toggle;
        play = world.create("Play")->add<game::playScript>();
        play->ps = &f.g.game;
        play->ts = tutorial;
        world.frame(0.0f);
    }
    // Which page is shown (0: none, or more than one), and whether the panel is.
    int shownPage() const {
        int shown = 0, count = 0;
        for (int i = 0; i < 3; ++i)
            if (pages()[i]->activeSelf()) {
                shown = i + 1;
                ++count;
            }
        return count == 1 ? shown : 0;
    }
    std::vector<Object*> pages() const {
        return {tutorial->p1.get(), tutorial->p2.get(), tutorial->p3.get()};
    }
    bool open() const { return tutorial->tutorialPanel->activeSelf(); }

    engine::World& world;
    game::tutorialScript* tutorial = nullptr;
    engine::Text* caption = nullptr;
    engine::Toggle* toggle = nullptr;
    game::playScript* play = nullptr;
};

TEST(Tutorial, three_pages_with_NEXT_then_DONE_and_closed_after_the_third) {
    CollectFixture f;
    Panel p(f);
    EXPECT_EQ(p.caption->text, "NEXT");
    p.tutorial->Show();
    struct Step {
        bool open;
        int page;
        const char* caption;
    };
    const Step steps[] = {{true, 1, "NEXT"}, {true, 2, "NEXT"}, {true, 3, "DONE"}, {false, 1, "DONE"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0) p.tutorial->Next();
        EXPECT_EQ(p.open(), steps[i].open) << "step " << i;
        EXPECT_EQ(p.shownPage(), steps[i].page) << "step " << i;
        EXPECT_EQ(p.caption->text, steps[i].caption) << "step " << i;
    }
    // Show while open starts again on page 1.
    p.tutorial->Show();
    p.tutorial->Next();
    p.tutorial->Show();
    EXPECT_EQ(p.shownPage(), 1);
    EXPECT_EQ(p.caption->text, "NEXT");
}

TEST(Tutorial, opens_at_every_game_until_switched_off_and_the_choice_is_stored) {
    CollectFixture f;
    Panel p(f);
    // Two games: it opens at both. Closing it with the toggle on but without Hide stores nothing.
    for (int game = 0; game < 2; ++game) {
        p.play->Play();
        EXPECT_TRUE(p.open()) << "game " << game;
        p.toggle->setIsOn(true);
        for (int i = 0; i < 3; ++i)
            p.tutorial->Next();
        EXPECT_FALSE(p.open());
        EXPECT_EQ(DB::TutDone, 0);
    }
    // Hide with the toggle off stores 0: it keeps opening.
    p.toggle->setIsOn(false);
    p.tutorial->Hide();
    f.g.progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::TutDone, 0);
    p.play->Play();
    EXPECT_TRUE(p.open());
    // Switched off: stored at once, and the next launch's games open no tutorial.
    p.toggle->setIsOn(true);
    p.tutorial->Hide();
    for (int i = 0; i < 3; ++i)
        p.tutorial->Next();
    f.g.progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::TutDone, 1);
    p.play->Play();
    EXPECT_FALSE(p.open());
}

} // namespace
