// The colour set editor: the editing scene on the real scene loader and the author's command line,
// both on a colour-set resource of the test's own; and the resource file's safe write.
#include "engine/render/Material.h"
#include "game/data/RecordJson.h"
#include "game/menus/editor/ColorSetFile.h"
#include "game/menus/editor/birdEditorScript.h"
#include "tests/game/menus/ColorSceneWorld.h"
#include "tests/support/ScratchResources.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>

using Assets::Data::BirdColor;
using Assets::Data::RecordJson;
using Assets::Data::RecordList;
using game::ColorSetFile;
using menutest::birdMaterial;
using menutest::colorOf;

namespace fs = std::filesystem;

namespace {

// Kept byte for byte in the form the program writes: one line, this field order, a closing
// newline. The tests compare saved files with this text as raw bytes, so reformatting it would
// fail them even though the JSON meant the same.
constexpr const char* kThreeSets =
    R"([{"Id":1,"body":"8B5A3C","belly":"F1E4CF","beak":"E9A23B","neck":"5E3B25","eye":"1B1B1B","xp":0,"locked":false},)"
    R"({"Id":2,"body":"3F86CF","belly":"F2D43A","beak":"2A2A2A","neck":"1F3F7A","eye":"0F0F0F","xp":4000,"locked":true},)"
    R"({"Id":3,"body":"C81E2A","belly":"DE4B4B","beak":"F07A1E","neck":"2B0F10","eye":"0D0D0D","xp":6000,"locked":true}])"
    "\n";

// The set that the editor's Add and the command's add both make from the same five colours after
// the three sets above: the next Id, locked, 2000 XP per Id.
constexpr const char* kAddedFourth =
    R"({"Id":4,"body":"336699","belly":"FF8000","beak":"000000","neck":"FFFFFF","eye":"7F801A","xp":8000,"locked":true})";

// Binary mode keeps the bytes as they are on disk, so comparisons also catch a changed line
// ending. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A parse failure is recorded with EXPECT, which lets the test run on, so the returned list may
// not be usable. That is why tests put ASSERT_TRUE on it before looking inside.
RecordList<BirdColor> readSets(const fs::path& file) {
    RecordList<BirdColor> sets;
    std::string problem;
    EXPECT_TRUE(RecordJson::read(readFile(file), sets, problem)) << problem;
    return sets;
}

class ColorEditor : public testing::Test {
protected:
    // The resource has to be in place before the scene opens, because the editor already holds its
    // sets once opening is done. With nullopt no file is put there at all, which is a different
    // case from an empty list. The ASSERT leaves this helper, not the test that called it.
    void openEditor(const std::optional<std::string>& resource) {
        if (resource) resources.put("birdcolors", *resource);
        world.open("coloreditor");
        editor = world.scene->world.findObject("Editor")->get<game::birdEditorScript>();
        ASSERT_NE(editor, nullptr);
    }
    // Goes through a tap on the scene's own button, so the button's wiring is tested along with
    // the editor's method. The name must match an object under Canvas/Panel, since the result of
    // the search is dereferenced unchecked.
    void press(const char* button) {
        world.tap(*world.scene->world.findObject("Canvas")->find(std::string("Panel/") + button));
    }
    fs::path file() const { return resources.file("birdcolors"); }

    // Declared before the world so that it is destroyed after it: the scene never outlives the
    // files it was opened on.
    testsupport::ScratchResources resources;
    menutest::ColorSceneWorld world;
    // Borrowed from the open scene, which owns it; set by openEditor.
    game::birdEditorScript* editor = nullptr;
};

TEST_F(ColorEditor, shows_the_sets_in_turn_adds_the_models_colours_as_a_locked_set_and_saves_the_whole_list) {
    openEditor(kThreeSets);
    ASSERT_TRUE(editor->birdColors);
    EXPECT_EQ(editor->birdColors->size(), 3u);
    EXPECT_EQ(editor->cid, 1);
    EXPECT_EQ(colorOf(birdMaterial("body")), "8B5A3C") << "set 1 on show at start";

    // Three presses come back round to set 1, and the fourth leaves set 2 on show. The add below
    // therefore happens away from the end of the list, and an Id taken from the set on show (2 + 1
    // = 3) would be caught, as 4 is expected.
    const std::pair<int, const char*> turns[] = {{2, "3F86CF"}, {3, "C81E2A"}, {1, "8B5A3C"}, {2, "3F86CF"}};
    for (const auto& [id, body] : turns) {
        press("Next set");
        EXPECT_EQ(editor->cid, id);
        EXPECT_EQ(colorOf(birdMaterial("body")), body) << "set " << id;
    }

    // The author's own colours on the model, then added: the next Id, locked, 2000 XP per Id.
    const std::pair<const char*, engine::Color> own[] = {{"body", {0.2f, 0.4f, 0.6f}},
                                                         {"belly", {1.0f, 0.5f, 0.0f}},
                                                         {"beak", {0.0f, 0.0f, 0.0f}},
                                                         {"neck", {1.0f, 1.0f, 1.0f}},
                                                         {"eye", {0.498f, 0.502f, 0.1f}}};
    // Painted straight onto the materials, because Add takes its colours from the model. For the
    // body, 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153, or 33 66 99; the belly's 0.5 gives
    // 127.5, which must round up to 80.
    for (const auto& [part, colour] : own)
        birdMaterial(part)->setColor(engine::Material::kMainColor, colour);
    // Taken before Add, to show that adding changes the list in memory and leaves the disk alone
    // until Save.
    const std::string before = readFile(file());
    press("Add as new set");
    ASSERT_EQ(editor->birdColors->size(), 4u);
    // The eye's channels (0.498, 0.502, 0.1) times 255 to the nearest whole number: 7F 80 1A.
    EXPECT_EQ(RecordJson::write(editor->birdColors->back()), kAddedFourth);
    EXPECT_EQ(readFile(file()), before) << "nothing written before Save";

    press("Save file");
    EXPECT_EQ(readFile(file()), RecordJson::write(editor->birdColors) + "\n");
    const RecordList<BirdColor> back = readSets(file());
    ASSERT_TRUE(back);
    EXPECT_EQ(RecordJson::write(back), RecordJson::write(editor->birdColors)) << "reads back equal";
    // The last two characters, "]" and the newline, are left out of the comparison: in the saved
    // file a comma and the fourth set follow the third set's closing brace.
    EXPECT_EQ(readFile(file()).substr(0, std::string(kThreeSets).size() - 2),
              std::string(kThreeSets).substr(0, std::string(kThreeSets).size() - 2))
        << "the older sets first, unchanged";
    EXPECT_FALSE(fs::exists(ColorSetFile::temporaryFile(file()))) << "no temporary file is left";
}

TEST_F(ColorEditor, without_a_resource_starts_empty_and_the_first_set_added_is_id_1_locked_at_2000) {
    openEditor(std::nullopt);
    ASSERT_TRUE(editor->birdColors);
    EXPECT_TRUE(editor->birdColors->empty());
    EXPECT_EQ(colorOf(birdMaterial("body")), "8B5A3C") << "the model keeps its own colours";
    // With no sets there is nothing to step to, so the Id stays at 1 instead of moving to 2.
    press("Next set");
    EXPECT_EQ(editor->cid, 1);
    press("Add as new set");
    ASSERT_EQ(editor->birdColors->size(), 1u);
    EXPECT_EQ(editor->birdColors->front()->Id, 1);
    EXPECT_EQ(editor->birdColors->front()->xp, 2000);
    EXPECT_TRUE(editor->birdColors->front()->locked);
    press("Save file");
    const RecordList<BirdColor> back = readSets(file());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front()->body, "8B5A3C");
}

// The text is JSON cut off in the middle. The editor reports it on opening, yet the buttons can
// still be pressed, so Save itself has to refuse; otherwise a list holding just the new set would
// replace the author's damaged but perhaps repairable file.
TEST_F(ColorEditor, a_resource_it_cannot_read_is_never_overwritten) {
    openEditor("[{\"Id\":1,\"body\":");
    EXPECT_TRUE(world.log.contains("not a list of colour sets"));
    press("Add as new set");
    press("Save file");
    EXPECT_EQ(readFile(file()), "[{\"Id\":1,\"body\":");
    EXPECT_TRUE(world.log.contains("not overwriting it"));
}

TEST(ColorSetFileTest, next_id_goes_round_the_list) {
    struct Case {
        int32_t id;
        size_t count;
        int32_t next;
    };
    // An Id below the count steps up by one; anything else goes back to 1, including an Id past
    // the end (7 of 3) and an empty list. INT32_MAX is here because adding one before comparing
    // would overflow.
    for (const Case& c : {Case{1, 3, 2}, Case{2, 3, 3}, Case{3, 3, 1}, Case{7, 3, 1}, Case{1, 0, 1},
                          Case{INT32_MAX, 5, 1}, Case{1, 1, 1}})
        EXPECT_EQ(ColorSetFile::nextId(c.id, c.count), c.next) << c.id << " of " << c.count;
}

TEST(ColorSetFileTest, colour_texts_are_six_hexadecimal_digits_written_in_upper_case) {
    // One leading # is accepted and dropped, and lower case is raised. Nothing else is trimmed or
    // repaired: a second #, a leading space, eight digits or a colour name all give nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"8B5A3C", "8B5A3C"},       {"8b5a3c", "8B5A3C"},      {"#aabbcc", "AABBCC"},
        {"", std::nullopt},         {"#", std::nullopt},       {"12345", std::nullopt},
        {"1234567", std::nullopt},  {"12345G", std::nullopt},  {"AABBCCDD", std::nullopt},
        {"##AABBCC", std::nullopt}, {" AABBCC", std::nullopt}, {"red", std::nullopt}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ColorSetFile::colorText(text), expected) << "'" << text << "'";
}

TEST(ColorSetFileTest, a_failed_write_leaves_the_old_file_as_it_was) {
    struct Case {
        const char* what;
        // Makes the next write fail; undone after it.
        std::function<std::function<void()>(const fs::path& file)> breakWrites;
    };
    const Case cases[] = {
        {"the temporary file's name is taken by a folder",
         [](const fs::path& file) {
             // A folder in that place stops a file from being opened under the name, and the "x"
             // inside keeps a plain remove from clearing it out of the way.
             fs::create_directories(ColorSetFile::temporaryFile(file) / "x");
             return [file] { fs::remove_all(ColorSetFile::temporaryFile(file)); };
         }},
        {"the disk fills up half-way through",
         [](const fs::path&) {
             // Files may grow to 64 bytes only: the write stops part of the way.
             rlimit old{};
             // Only the soft limit is lowered, so the process may raise it again without
             // privileges. SIGXFSZ is ignored before the limit applies, since its default action
             // would kill the test; with it ignored, the write fails with an error instead. Even
             // the first set is longer than 64 bytes.
             getrlimit(RLIMIT_FSIZE, &old);
             rlimit small = old;
             small.rlim_cur = 64;
             auto previous = std::signal(SIGXFSZ, SIG_IGN);
             setrlimit(RLIMIT_FSIZE, &small);
             // Captured by value, as the locals are gone by the time this runs. The limit is
             // lifted before the signal's old handling returns.
             return [old, previous] {
                 setrlimit(RLIMIT_FSIZE, &old);
                 std::signal(SIGXFSZ, previous);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchResources resources;
        resources.put("birdcolors", kThreeSets);
        RecordList<BirdColor> sets = readSets(resources.file("birdcolors"));
        ColorSetFile::append(sets, {"111111", "222222", "333333", "444444", "555555"});

        std::string error;
        const std::function<void()> undo = c.breakWrites(resources.file("birdcolors"));
        const bool written = ColorSetFile::write(resources.file("birdcolors"), sets, error);
        // Undone before any expectation is checked: the size limit covers the whole process, so a
        // failure message going to a file could be cut short too.
        undo();
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("is unchanged"), std::string::npos) << error;
        EXPECT_EQ(readFile(resources.file("birdcolors")), kThreeSets);
        EXPECT_FALSE(fs::is_regular_file(ColorSetFile::temporaryFile(resources.file("birdcolors"))))
            << "no half-written file is left";

        // Once writes work again, the same list is written whole.
        ASSERT_TRUE(ColorSetFile::write(resources.file("birdcolors"), sets, error)) << error;
        EXPECT_EQ(readSets(resources.file("birdcolors"))->size(), 4u);
    }
}

// zorvek-author colors, run as an author runs it.
class ColorsCommand : public testing::Test {
protected:
    struct Run {
        int code = -1;
        std::string out;
    };
    // The arguments go through the shell as they stand, so a test must quote what the shell would
    // treat specially. Both output streams land in one file, overwritten by each run, so error
    // messages can be searched like normal output.
    Run run(const std::string& args) const {
        const fs::path out = resources.root() / "out.txt";
        const std::string command = std::string(ZORVEK_AUTHOR_EXE) + " colors --assets '" +
                                    resources.root().string() + "' " + args + " > '" + out.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        Run r;
        // A command killed by a signal has no exit code; -1 matches none of the expected ones.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(out);
        return r;
    }
    fs::path file() const { return resources.file("birdcolors"); }

    testsupport::ScratchResources resources;
};

TEST_F(ColorsCommand, lists_shows_and_adds_sets_like_the_editor) {
    resources.put("birdcolors", kThreeSets);
    Run list = run("list");
    EXPECT_EQ(list.code, 0) << list.out;
    EXPECT_NE(list.out.find("2   3F86CF  F2D43A  2A2A2A  1F3F7A  0F0F0F  4000    locked"), std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("3 colour sets in"), std::string::npos) << list.out;

    Run show = run("show 3");
    EXPECT_EQ(show.code, 0) << show.out;
    EXPECT_NE(show.out.find("body    C81E2A"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("xp      6000"), std::string::npos) << show.out;

    // The # is quoted because the shell would otherwise take the rest of the line as a comment.
    // The mixed spellings must end up as the same stored text as the editor's set.
    Run add = run("add 336699 '#ff8000' 000000 ffffff 7F801A");
    EXPECT_EQ(add.code, 0) << add.out;
    EXPECT_NE(add.out.find("added set 4"), std::string::npos) << add.out;
    const RecordList<BirdColor> back = readSets(file());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 4u);
    EXPECT_EQ(RecordJson::write(back->back()), kAddedFourth);
    EXPECT_EQ(readFile(file()), RecordJson::write(back) + "\n") << "the stored form, like the editor's";
    EXPECT_EQ(run("show 4").code, 0);
}

TEST_F(ColorsCommand, refuses_bad_input_and_never_damages_the_file) {
    // Exit code 2 stands for a command line that makes no sense, 1 for a proper request that could
    // not be carried out.
    struct Case {
        const char* what;
        std::string args;
        int code;
        std::string says;
        std::function<void(const fs::path&)> prepare;
    };
    const std::vector<Case> cases = {
        {"a colour that is not hexadecimal", "add 336699 red 000000 ffffff 7F801A", 2,
         "BELLY colour 'red' is not six hexadecimal digits", nullptr},
        {"too few colours", "add 336699 000000", 2, "add takes 5 arguments, not 2", nullptr},
        {"an Id that is not a number", "show two", 2, "ID must be a whole number", nullptr},
        {"an Id the list does not have", "show 9", 1, "no colour set has Id 9", nullptr},
        {"an unknown operation", "remove 2", 2, "unknown operation 'remove'", nullptr},
        {"no operation", "", 2, "which operation", nullptr},
        {"a write that fails", "add 336699 000000 000000 ffffff 7F801A", 1, "is unchanged",
         [](const fs::path& f) { fs::create_directories(ColorSetFile::temporaryFile(f) / "x"); }},
        {"a file that is not a list", "add 336699 000000 000000 ffffff 7F801A", 1,
         "not a list of colour sets", [](const fs::path& f) { std::ofstream(f) << "{\"Id\":1}"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, so that one case's changes cannot reach the next.
        resources.put("birdcolors", kThreeSets);
        if (c.prepare) c.prepare(file());
        // Read after prepare, because the last case replaces the list with a single object, and
        // that text is what must survive.
        const std::string before = readFile(file());
        const Run r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(readFile(file()), before);
        // Clears the folder left by the failing-write case; where there is none, this does
        // nothing.
        fs::remove_all(ColorSetFile::temporaryFile(file()));
    }
}

TEST_F(ColorsCommand, without_a_resource_lists_none_and_adds_set_1) {
    EXPECT_NE(run("list").out.find("0 colour sets"), std::string::npos);
    EXPECT_EQ(run("add 8B5A3C F1E4CF E9A23B 5E3B25 1B1B1B").code, 0);
    const RecordList<BirdColor> back = readSets(file());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front()->Id, 1);
    EXPECT_EQ(back->front()->xp, 2000);
    EXPECT_TRUE(back->front()->locked);
}

} // namespace
