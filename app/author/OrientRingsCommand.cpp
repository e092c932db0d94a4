/*
 * Turns the rings of a scene's races by calling the races' own inspector button method, so the
 * turning itself stays in raceScript. run hands editScenes a callback that changes the loaded
 * world and fills a report; loading, checking and writing the file are done there.
 */
#include "app/author/OrientRingsCommand.h"

#include "app/author/SceneEdit.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/gameplay/raceScript.h"

#include <iostream>

namespace app::author {

namespace {

constexpr const char* kUsage = "orient-rings SCENE...";
constexpr const char* kSummary = "turns the rings of every race of a scene towards each other";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Runs LookATIT on every ring race (raceScript) of each scene: each ring is turned so that\n"
           "its up axis points at the next ring; the ring at index 5 (the last of a race of six)\n"
           "points back at the fifth. In a race of fewer than six rings the last ring points back at\n"
           "the one before it. The scene is written back in the stable form; it is replaced only once\n"
           "the whole result is built and loads again to the same scene.\n\n"
           "SCENE is a scene of the game by name (\"sandbox\") or the path of a .json file inside a\n"
           "folder named Assets.\n\n"
           "Exit status: 0 when every scene was written, 1 when one was left as it was, 2 for a bad\n"
           "command line.\n";
}

int run(const std::vector<std::string>& args) {
    const CommandLine line = splitArguments(args, {});
    if (auto code = answerOrRefuse(line, "orient-rings", &help)) return *code;
    return editScenes(line.scenes, [](engine::World& world, std::ostream& report) -> std::string {
        // The field name finds the button, and the button gives the method to call. The list is
        // also empty when no such button is registered, which then reads as a scene without a
        // race.
        const auto races = buttonTargets(world, "raceScript", "LookAT");
        if (races.empty()) return "no ring race (raceScript) in the scene";
        for (const ButtonTarget& target : races) {
            target.component->call(target.method);
            // The cast holds because buttonTargets returns only components whose type name is
            // "raceScript".
            const auto& race = static_cast<const game::raceScript&>(*target.component);
            report << "race '" << race.object()->path() << "': " << race.racespots.size()
                   << " rings oriented\n";
        }
        // An empty string means success and lets editScenes go on to write the scene.
        return "";
    });
}

} // namespace

AuthorCommand orientRingsCommand() {
    return {"orient-rings", kUsage, kSummary, &run};
}

} // namespace app::author
