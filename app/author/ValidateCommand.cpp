/*
 * Implements the validate command: run takes the command line and passes each scene it can resolve
 * to validate, which prints that level's findings to stdout. A level goes through the scene check
 * first and is built into a world for the level rules only if that check finds nothing. One bad
 * level or argument does not stop the others; it only turns the final exit status to 1.
 */
#include "app/author/ValidateCommand.h"

#include "app/author/LevelRules.h"
#include "app/author/SceneFiles.h"
#include "engine/asset/SceneError.h"
#include "engine/core/World.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneLoader.h"
#include "game/gameplay/perchScript.h"

#include <iostream>
#include <nlohmann/json.hpp>

namespace app::author {

namespace {

constexpr const char* kUsage = "validate SCENE...";
constexpr const char* kSummary = "checks a level scene, then the rules every level keeps";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Runs the check on each level scene, then finds its rooftop spots the way the game does\n"
           "and checks the rules a level keeps, one line per broken rule:\n"
           "  - at least 20 rooftop spots;\n"
           "  - every spot has another spot 25 to 75, 80 to 120 and 120 to 1200 units away from a\n"
           "    message on it (the spot plus the placement offset, as the game measures), so a\n"
           "    message of each star count has somewhere to go without the game's fallback;\n"
           "  - no spot within pickup reach of the bird's start pose (a message there would be\n"
           "    taken before the first press);\n"
           "  - no two spots closer than the landing radius (3.3 units);\n"
           "  - every spot is reached from open sky (nothing stands above it);\n"
           "  - the six letters Z, O, R, V, E, K, each once;\n"
           "  - balloons numbered 1 to 50, each once;\n"
           "  - the races BlueRace, YellowRace and PurpleRace, six rings each, indexed 0 to 5 in order.\n"
           "Rules whose components this build of the game does not have are named as skipped.\n\n"
        << kSceneArgumentHelp
        << "Exit status: 0 when every level keeps every rule, 1 when a problem was found or a file\n"
           "could not be used, 2 for a bad command line.\n";
}

// The problems of one level file; prints them and a summary line.
bool validate(const SceneFile& file) {
    // Building waits for a clean result here, so a scene with problems lists only those and none
    // from the level rules.
    std::vector<std::string> problems = engine::SceneCheck::check(file.path);
    // Declared outside the try because the summary reads it even when the rules never ran.
    LevelReport report;
    if (problems.empty()) {
        try {
            engine::World world;
            engine::SceneLoader::build(world, engine::SceneLoader::readScene(file.path), file.path);
            std::vector<game::perchScript*> games;
            world.findAll(games, true);
            // The game controller's start-up scans the scenery for spots; nothing else of the level runs.
            for (game::perchScript* g : games)
                g->onStart();
            // Must come after onStart, which finds the spots that the rules measure.
            report = checkLevelRules(world, file.path);
            problems = report.problems;
        } catch (const engine::SceneError& e) {
            // A scene that fails to build counts as a problem of this level, so the remaining
            // levels are still checked.
            problems.push_back(e.what());
        }
    }
    for (const std::string& p : problems)
        std::cout << p << "\n";
    // Skipped rules are reported but do not make the level invalid.
    for (const std::string& s : report.skipped)
        std::cout << file.path << ": skipped: " << s << "\n";
    std::cout << file.path << ": " << report.spots << " rooftop spots, "
              << (problems.empty()
                      ? "valid"
                      : std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems"))
              << "\n";
    return problems.empty();
}

int run(const std::vector<std::string>& args) {
    const CommandLine line = splitArguments(args, {});
    // A code here means the line is already dealt with, by help or a refusal, so no scene is
    // touched.
    if (auto code = answerOrRefuse(line, "validate", &help)) return *code;
    prepareForScenes();
    bool ok = true;
    for (const std::string& arg : line.scenes) {
        std::string error;
        auto file = resolveSceneArgument(arg, error);
        if (!file) {
            std::cerr << error << "\n";
            ok = false;
            continue;
        }
        // Comes before validate, since the scene is read and built there and each argument may
        // belong to a different assets folder.
        useAssetsOf(*file);
        // validate stands on the left so that it still runs after an earlier failure; with ok
        // first, the short circuit would skip every later level.
        ok = validate(*file) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

AuthorCommand validateCommand() {
    return {"validate", kUsage, kSummary, &run};
}

} // namespace app::author
