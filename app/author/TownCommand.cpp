/*
 * Turns a town description into a playable level scene on disk. The description is read and
 * generated wholly in memory, then meshes and materials are written, and the scene is passed
 * through a World before it is saved. Balloon placing and ring turning then run as separate
 * commands on the saved file, so they must come last. Exit status is 2 for a wrong argument count
 * and 1 for later failures.
 */
#include "app/author/TownCommand.h"

#include "app/author/SceneFiles.h"
#include "app/author/TownGenerator.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace app::author {

namespace {

constexpr const char* kUsage = "town DESCRIPTION OUT";
constexpr const char* kSummary = "builds a level scene from a town description (Assets/Levels/N.json)";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Builds a town from DESCRIPTION (seed, size, street grid, building heights, districts,\n"
           "landmarks, terrain, trees and props, palette, sky; docs/levels.md) and writes it as the\n"
           "scene OUT through the scene writer, with the palette's materials beside the other\n"
           "materials (Assets/Data/Materials/Levels/N/); then places and numbers the balloons\n"
           "(place-balloons, seeded by the description) and turns the race rings (orient-rings).\n"
           "The same description always gives the same\n"
           "bytes. OUT is the path of a .json file inside a folder named Assets, or a scene name.\n\n"
        << "Exit status: 0 when the scene was written, 1 when the description or the scene could\n"
           "not be used, 2 for a bad command line.\n";
}

int run(const std::vector<std::string>& args) {
    const CommandLine line = splitArguments(args, {});
    if (auto code = answerOrRefuse(line, "town", &help)) return *code;
    // Both positional arguments land in scenes, although the first is the description and only the
    // second names a scene.
    if (line.scenes.size() != 2) {
        std::cerr << "zorvek-author town: needs DESCRIPTION and OUT\n";
        help(std::cerr);
        return 2;
    }
    const std::string& descPath = line.scenes[0];
    std::ifstream in(descPath, std::ios::binary);
    if (!in) {
        std::cerr << descPath << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    prepareForScenes();
    std::string error;
    auto out = resolveSceneArgument(line.scenes[1], error);
    if (!out) {
        std::cerr << error << "\n";
        return 1;
    }
    useAssetsOf(*out);
    try {
        const nlohmann::json description = engine::JsonFile::parse(text.str(), descPath);
        // Generation touches no files, so a TownError comes before anything below is removed or
        // written.
        GeneratedTown town = generateTown(description, descPath);
        // Materials and meshes first: the scene refers to them and is loaded back before it is written.
        const std::filesystem::path root(out->assetsRoot);
        // A level's meshes are all the generator's: those of an earlier town go.
        if (!town.meshes.empty())
            std::filesystem::remove_all(root.parent_path() /
                                        std::filesystem::path(town.meshes.begin()->first).parent_path());
        // Asset keys already begin with Assets/, so they are joined to the parent of the assets
        // root: Assets/Data/Meshes/Levels/3/Hills.json under /game/Assets becomes
        // /game/Assets/Data/Meshes/Levels/3/Hills.json.
        for (const auto& [asset, doc] : town.meshes) {
            const std::filesystem::path full = root.parent_path() / asset;
            std::filesystem::create_directories(full.parent_path());
            engine::JsonWriter::save(full.string(), engine::JsonWriter::text(doc), asset);
        }
        for (const auto& [asset, doc] : town.materials) {
            const std::filesystem::path full = root.parent_path() / asset;
            std::filesystem::create_directories(full.parent_path());
            engine::JsonWriter::save(full.string(), engine::JsonWriter::text(doc), asset);
        }
        // The generated JSON is not saved directly: it is built into a World and written back from
        // there, so the file takes the scene writer's form. If loading throws, OUT has not been
        // written yet.
        engine::World world;
        const engine::SceneSettings settings = engine::SceneLoader::settings(town.scene, out->path);
        engine::SceneLoader::build(world, town.scene, out->path);
        std::filesystem::create_directories(std::filesystem::path(out->fullPath).parent_path());
        engine::JsonWriter::save(
            out->fullPath, engine::JsonWriter::text(engine::SceneWriter::scene(world, settings, out->path)),
            out->path);
        std::cout << out->path << ": written from " << descPath << "\n";
        // Then the balloons are placed and numbered and the rings turned, by the same commands an
        // author runs by hand; the balloons' random order comes from the description's seed.
        const std::string seed = std::to_string(description.value("seed", 0));
        // The order of the two steps is their order in commands(), not that of the tests below.
        // Each works on the file just saved; a non-zero result makes this command return 1 but
        // does not take that file back.
        for (const AuthorCommand& c : commands()) {
            if (c.name == "place-balloons" && c.run({"--seed", seed, out->fullPath}) != 0) return 1;
            if (c.name == "orient-rings" && c.run({out->fullPath}) != 0) return 1;
        }
        return 0;
    } catch (const TownError& e) {
        // The generator's message already names the file and member, as in "town.json: 'size':
        // expected 100 to 3000 units a side".
        std::cerr << e.what() << "\n";
    } catch (const engine::SceneError& e) {
        std::cerr << e.what() << "\n";
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << out->path << ": cannot be written (" << e.code().message() << ")\n";
    }
    // Reached only from the handlers above, since the try block itself ends in a return.
    return 1;
}

} // namespace

// run is local to this file, so other code reaches it through the entry returned here.
AuthorCommand townCommand() {
    return {"town", kUsage, kSummary, &run};
}

} // namespace app::author
