/*
 * Rewrites scene and prefab files by building a world from each and writing that world out as
 * text. Text equal to the file ends the work there; otherwise it is loaded into a second world,
 * and the file is replaced only if both worlds and both texts agree. Each file yields an Outcome,
 * and run folds these into one exit status, so a failing file doesn't stop the next.
 */
#include "app/author/FormatCommand.h"

#include "app/author/SceneFiles.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/core/World.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSnapshot.h"
#include "engine/scene/SceneWriter.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app::author {

namespace {

constexpr const char* kUsage = "format [--check] SCENE...";
constexpr const char* kSummary = "rewrites scenes and prefabs in the stable written form";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Loads each scene or prefab file and writes it again in the stable form of\n"
           "docs/scene-format.md: the same scene always gives the same bytes, vectors, colours and\n"
           "rotations sit on one line, ids and prefab instances with their overrides stay. A file\n"
           "is only replaced when the written form loads to exactly the same world.\n\n"
           "  --check   change nothing; report the files that are not in the stable form\n\n"
        << kSceneArgumentHelp
        << "Exit status: 0 when all went well (with --check: every file is in the stable form), 1\n"
           "when a file could not be loaded or written (with --check: or would change), 2 for a\n"
           "bad command line.\n";
}

// A world built from a scene or prefab document, and the document written back from it.
struct Loaded {
    // Kept beside its text because the world is needed again for the snapshot comparison.
    engine::World world;
    std::string written;
};

// Expects a fresh Loaded and fills it in place. Both branches end in the same kind of text, so the
// caller needn't care which sort of file it has.
void load(Loaded& into, const nlohmann::json& doc, const std::string& path, bool prefab) {
    if (prefab) {
        engine::Object* root = engine::SceneLoader::buildPrefabFile(into.world, doc, path);
        into.written = engine::JsonWriter::text(engine::SceneWriter::prefab(*root, path));
    } else {
        // The settings are read separately from the document and handed to the writer, since the
        // world alone is not all that scene() needs.
        engine::SceneSettings settings = engine::SceneLoader::settings(doc, path);
        engine::SceneLoader::build(into.world, doc, path);
        into.written = engine::JsonWriter::text(engine::SceneWriter::scene(into.world, settings, path));
    }
}

std::string readFile(const std::string& fullPath) {
    // Binary mode keeps line endings as they are on disk, so the comparison with the written form
    // is byte for byte. A file that can't be opened reads as empty text.
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changed also covers a file that --check would change but leaves alone.
enum class Outcome { Unchanged, Changed, Failed };

Outcome format(const SceneFile& file, bool checkOnly) {
    try {
        const bool prefab = engine::SceneCheck::isPrefabPath(file.path);
        Loaded before;
        load(before, engine::SceneLoader::readScene(file.path), file.path, prefab);
        const std::string original = readFile(file.fullPath);
        // Equal bytes need no second load.
        if (before.written == original) {
            std::cout << file.path << ": unchanged\n";
            return Outcome::Unchanged;
        }
        // The written form must load to the same world, and write itself again unchanged.
        Loaded after;
        // Parses the text just produced, not the file on disk, which still holds the old form at
        // this point.
        load(after, engine::JsonFile::parse(before.written, file.path), file.path, prefab);
        // The first test catches anything lost or altered in writing. The second makes sure the
        // form is stable, so that formatting the result once more would change nothing.
        if (engine::SceneSnapshot::of(before.world) != engine::SceneSnapshot::of(after.world) ||
            after.written != before.written) {
            std::cerr << file.path << ": the stable form would not load to the same scene; left as it is\n";
            return Outcome::Failed;
        }
        // Comes after the round trip, so --check also reports a file whose written form would not
        // load back the same.
        if (checkOnly) {
            std::cout << file.path << ": not in the stable form\n";
            return Outcome::Changed;
        }
        // The one step that changes the disk, reached after every comparison has passed.
        engine::JsonWriter::save(file.fullPath, before.written, file.path);
        std::cout << file.path << ": formatted\n";
        return Outcome::Changed;
    } catch (const engine::SceneError& e) {
        // A SceneError from any step above fails this file alone.
        std::cerr << e.what() << "\n";
        return Outcome::Failed;
    }
}

int run(const std::vector<std::string>& args) {
    const CommandLine line = splitArguments(args, {"--check"});
    if (auto code = answerOrRefuse(line, "format", &help)) return *code;
    // --check is the only flag named to splitArguments, so any flag present is that one.
    const bool checkOnly = !line.flags.empty();
    prepareForScenes();
    bool failed = false;
    bool changed = false;
    for (const std::string& arg : line.scenes) {
        std::string error;
        auto file = resolveSceneArgument(arg, error);
        if (!file) {
            std::cerr << error << "\n";
            failed = true;
            continue;
        }
        useAssetsOf(*file);
        Outcome o = format(*file, checkOnly);
        failed = failed || o == Outcome::Failed;
        changed = changed || o == Outcome::Changed;
    }
    // One rewritten file and no failure gives 0 in a normal run, but 1 with --check.
    return failed || (checkOnly && changed) ? 1 : 0;
}

} // namespace

AuthorCommand formatCommand() {
    return {"format", kUsage, kSummary, &run};
}

} // namespace app::author
