/*
 * Resolves each argument to a scene or prefab file, runs the engine's scene check on it and prints
 * what it finds. One running count covers both bad arguments and problems inside files, and it
 * decides the closing line and the exit status.
 */
#include "app/author/CheckCommand.h"

#include "app/author/SceneFiles.h"
#include "engine/scene/SceneCheck.h"

#include <iostream>

namespace app::author {

namespace {

constexpr const char* kUsage = "check SCENE...";
constexpr const char* kSummary = "loads scenes and prefabs without running them and reports every problem";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Loads each scene or prefab file without running it and reports, one line each with the\n"
           "file and the object path: unknown component types and fields, bad values, references\n"
           "that name nothing, prefabs that cannot be instanced, and every UI handler, scheduled\n"
           "call, animation event or hook class whose name has no target.\n\n"
        << kSceneArgumentHelp
        << "Exit status: 0 when every file is sound, 1 when a problem was found, 2 for a bad\n"
           "command line.\n";
}

int run(const std::vector<std::string>& args) {
    const CommandLine line = splitArguments(args, {});
    // A value here is the exit code of a command line that has already been dealt with, so no
    // scene work starts.
    if (auto code = answerOrRefuse(line, "check", &help)) return *code;
    prepareForScenes();
    size_t problems = 0;
    for (const std::string& arg : line.scenes) {
        std::string error;
        auto file = resolveSceneArgument(arg, error);
        if (!file) {
            std::cout << error << "\n";
            // An argument that can't be resolved counts as one problem, and the rest are still
            // checked.
            ++problems;
            continue;
        }
        // Called for each file, before the check that reads it.
        useAssetsOf(*file);
        for (const std::string& p : engine::SceneCheck::check(file->path)) {
            std::cout << p << "\n";
            ++problems;
        }
    }
    const size_t files = line.scenes.size();
    // With two sound files this ends "2 files checked: no problems" and the status is 0; a single
    // problem makes it 1.
    std::cout << files << (files == 1 ? " file" : " files") << " checked: ";
    if (problems == 0)
        std::cout << "no problems\n";
    else
        std::cout << problems << (problems == 1 ? " problem\n" : " problems\n");
    return problems == 0 ? 0 : 1;
}

} // namespace

AuthorCommand checkCommand() {
    return {"check", kUsage, kSummary, &run};
}

} // namespace app::author
