// The six letters of a level on real physics: flown through, counted once each per game, spelling
// the word at the sixth different one, and gone from the level once it is spelt.
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/letterHolderScript.h"
#include "game/gameplay/letterScript.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/collectibles/CollectFixture.h"

#include <gtest/gtest.h>

namespace {

using Assets::Data::DB;
using collecttest::CollectFixture;
using game::perchScript;

// The tests fly through the letters in this order and build object paths from it, so "Z" becomes
// "Letters/LetterZ". It is also the order expected back from lettersTaken(), so reordering it
// changes both the flight and the expected result.
const std::vector<std::string> kWordLetters{"Z", "O", "R", "V", "E", "K"};

// Counts the holder's children that are both alive and visible, parents included. A missing or
// destroyed holder gives 0, so the count can still be asked after the spelt word has removed the
// holder.
int shownLetters(const CollectFixture& f) {
    const engine::Object* holder = f.find("Letters");
    if (!holder || holder->isDestroyed()) return 0;
    int n = 0;
    for (const engine::Object* l : holder->children())
        n += !l->isDestroyed() && l->activeInHierarchy();
    return n;
}

TEST(Letters, six_different_letters_spell_the_word_once_for_2000_points_and_the_level_flag) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    for (size_t i = 0; i < kWordLetters.size(); ++i) {
        f.flyThrough("Letters/Letter" + kWordLetters[i]);
        EXPECT_EQ(f.find("Letters/Letter" + kWordLetters[i]), nullptr) << "a taken letter is gone";
        EXPECT_TRUE(f.g.shown(f.g.popupText));
        // Only the first five letters show themselves and pay nothing. The sixth replaces its own
        // letter with the whole word, which is checked after the loop.
        if (i < 5) {
            EXPECT_EQ(f.g.popupText->text, kWordLetters[i]);
            EXPECT_EQ(f.g.game.XP, 0);
            EXPECT_FALSE(DB::currentlevel->Letters);
        }
    }
    EXPECT_EQ(f.g.popupText->text, perchScript::kWord);
    // XP was still 0 after the fifth letter, so the whole amount comes from the word and a single
    // letter adds nothing to it.
    EXPECT_EQ(f.g.game.XP, perchScript::kWordPoints);
    EXPECT_TRUE(DB::currentlevel->Letters);
    EXPECT_EQ(f.sounds->count("PlayCollect"), 6u);
    EXPECT_EQ(f.sounds->count("PlayWin"), 1u);
    // Comparing vectors checks the order of taking as well as the content, and shows that spelling
    // the word does not empty the list.
    EXPECT_EQ(f.g.game.lettersTaken(), kWordLetters);
    // The pop-up goes 0.7 s later.
    f.g.run(0.8f);
    EXPECT_FALSE(f.g.shown(f.g.popupText));
}

// What decides a repeat is the text in the letter field, not the object's name: LetterK, flown
// last, reads "Z" and meets the "Z" taken first.
TEST(Letters, a_repeated_letter_plays_its_sound_and_counts_for_nothing) {
    CollectFixture f;
    f.loadLevel();
    // The level's last letter reads "Z" as well: five different letters in six.
    f.find("Letters/LetterK")->get<game::letterScript>()->letter = "Z";
    f.g.startGame();
    for (const std::string& l : kWordLetters)
        f.flyThrough("Letters/Letter" + l);
    EXPECT_EQ(f.g.game.lettersTaken(), (std::vector<std::string>{"Z", "O", "R", "V", "E"}));
    EXPECT_EQ(f.g.game.XP, 0);
    EXPECT_FALSE(DB::currentlevel->Letters);
    // The collect sound follows each of the six pickups, the repeat included, while the list above
    // stops at five entries.
    EXPECT_EQ(f.sounds->count("PlayCollect"), 6u);
    EXPECT_EQ(f.sounds->count("PlayWin"), 0u);
    EXPECT_EQ(f.g.popupText->text, "E") << "the repeat shows no pop-up of its own";
    EXPECT_EQ(shownLetters(f), 0) << "the repeated letter's object goes all the same";
}

TEST(Letters, a_spelt_level_shows_no_letters_at_its_next_start_and_keeps_the_flag_across_a_save) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    for (const std::string& l : kWordLetters)
        f.flyThrough("Letters/Letter" + l);
    // The game is counted: the results screen adds it to the progress and saves.
    f.g.menu->GameOver(f.g.game.XP, f.g.game.deliveries);
    f.g.progress.relaunch();
    f.loadLevel();
    EXPECT_TRUE(DB::currentlevel->Letters);
    EXPECT_EQ(f.find("Letters"), nullptr) << "the holder removed itself with every letter";
    // A new game shows nothing either.
    f.g.game.RestartScene();
    EXPECT_EQ(shownLetters(f), 0);
}

TEST(Letters, each_game_shows_the_letters_left_again_until_the_word_is_spelt) {
    CollectFixture f;
    f.loadLevel();
    // The scene keeps its letters hidden until a game begins.
    for (engine::Object* l : f.find("Letters")->children())
        l->setActive(false);
    EXPECT_EQ(shownLetters(f), 0);
    f.g.startGame();
    // The children were hidden by hand above, so the six seen here were switched on by the start
    // of the game.
    EXPECT_EQ(shownLetters(f), 6);
    for (const char* l : {"Z", "O", "R"})
        f.flyThrough("Letters/Letter" + std::string(l));
    EXPECT_EQ(shownLetters(f), 3);
    // The next game of the same visit: three letters are left and the word cannot be spelt.
    f.g.game.RestartScene();
    // A restart empties the list but does not bring back taken objects: 6 - 3 = 3 letters remain,
    // and three different letters can never make the six the word needs.
    EXPECT_TRUE(f.g.game.lettersTaken().empty());
    EXPECT_EQ(shownLetters(f), 3);
    for (const char* l : {"V", "E", "K"})
        f.flyThrough("Letters/Letter" + std::string(l));
    EXPECT_EQ(f.g.game.lettersTaken().size(), 3u);
    EXPECT_FALSE(DB::currentlevel->Letters);
    EXPECT_EQ(f.g.game.XP, 0);
}

// Runs both reset methods directly, with no game started and the flag set by hand, so the flag
// alone separates the two cases: 6 letters shown when false, 0 when true.
TEST(Letters, ResLetters_and_ResetLetters_show_nothing_once_the_level_is_spelt) {
    struct Case {
        bool spelt;
        int shown;
    };
    for (const Case c : {Case{false, 6}, Case{true, 0}}) {
        CollectFixture f;
        f.loadLevel();
        engine::Object* holder = f.find("Letters");
        for (engine::Object* l : holder->children())
            l->setActive(false);
        engine::Object* first = holder->children().front();
        // The glyph is hidden first, so finding it active afterwards can only be the work of
        // ResetLetters.
        first->find("Glyph")->setActive(false);
        DB::currentlevel->Letters = c.spelt;
        first->get<game::letterScript>()->ResetLetters();
        // The letter itself is still inactive, which would make activeInHierarchy false in both
        // cases; activeSelf reads the glyph's own switch.
        EXPECT_EQ(first->find("Glyph")->activeSelf(), !c.spelt)
            << "ResetLetters shows the letter's own children";
        holder->get<game::letterHolderScript>()->ResLetters();
        int shown = 0;
        for (engine::Object* l : holder->children())
            shown += l->activeSelf();
        EXPECT_EQ(shown, c.shown) << "spelt " << c.spelt;
    }
}

} // namespace
