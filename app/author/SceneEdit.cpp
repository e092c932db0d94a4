/*
 * Applies an editing callback to scenes on disk and replaces each file only after proving that the
 * result loads back. Each scene is built in a fresh world, edited, turned into text and built
 * again in a second world, and the snapshots of the two worlds must match before the text is
 * saved. A scene that fails is reported and the next one still gets its turn. A separate lookup
 * finds the components that carry a given authoring button.
 */
#include "app/author/SceneEdit.h"

#include "engine/asset/JsonFile.h"
#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSnapshot.h"
#include "engine/scene/SceneWriter.h"
#include "game/gameplay/InspectorButtonAttribute.h"

#include <iostream>
#include <sstream>

namespace app::author {

namespace {

// The first line in which two snapshots differ, as "LINE / LINE".
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(x, la));
        const bool moreB = static_cast<bool>(std::getline(y, lb));
        // The shorter text is read as if empty lines followed it, so extra lines with content are
        // reported but extra blank ones at the end are not.
        if (!moreA && !moreB) return "no line differs";
        // A getline that fails at the end keeps the previous line in the string, so it must be
        // emptied before the comparison.
        if (!moreA) la.clear();
        if (!moreB) lb.clear();
        if (la != lb) return "built: " + la + " / loaded: " + lb;
    }
}

// Loads, changes and writes one scene; false when it was left as it was.
bool editOne(const SceneFile& file, const SceneEditor& edit) {
    try {
        engine::World world;
        const auto doc = engine::SceneLoader::readScene(file.path);
        const engine::SceneSettings settings = engine::SceneLoader::settings(doc, file.path);
        engine::SceneLoader::build(world, doc, file.path);
        // The report is held back and printed only after the save, so a refused scene never claims
        // changes.
        std::ostringstream report;
        const std::string problem = edit(world, report);
        if (!problem.empty()) {
            std::cerr << file.path << ": " << problem << "; left as it is\n";
            return false;
        }
        // What the operation destroyed goes now, as at the end of a frame.
        world.clearDestroyedNow();
        const std::string written =
            engine::JsonWriter::text(engine::SceneWriter::scene(world, settings, file.path));
        // The written scene must load to the world it was written from before it replaces the old.
        engine::World again;
        try {
            engine::SceneLoader::build(again, engine::JsonFile::parse(written, file.path), file.path);
        } catch (const engine::SceneError& e) {
            std::cerr << file.path << ": the written scene does not load (" << e.what()
                      << "); left as it is\n";
            return false;
        }
        // Loading without an error is not enough: values lost or altered in writing show up only
        // when the two worlds are compared.
        const std::string built = engine::SceneSnapshot::of(world);
        const std::string loaded = engine::SceneSnapshot::of(again);
        if (built != loaded) {
            std::cerr << file.path << ": the written scene would not load to the same scene ("
                      << firstDifference(built, loaded) << "); left as it is\n";
            return false;
        }
        engine::JsonWriter::save(file.fullPath, written, file.path);
        std::cout << report.str() << file.path << ": written\n";
        return true;
    } catch (const engine::SceneError& e) {
        std::cerr << e.what() << "; left as it is\n";
        return false;
    }
}

} // namespace

int editScenes(const std::vector<std::string>& scenes, const SceneEditor& edit) {
    prepareForScenes();
    bool failed = false;
    for (const std::string& arg : scenes) {
        std::string error;
        auto file = resolveSceneArgument(arg, error);
        if (!file) {
            std::cerr << error << "\n";
            failed = true;
            continue;
        }
        useAssetsOf(*file);
        // editOne stands first because || stops at a true left side; the other way round, one
        // failure would skip all later scenes.
        failed = !editOne(*file, edit) || failed;
    }
    return failed ? 1 : 0;
}

std::vector<ButtonTarget> buttonTargets(engine::World& world, std::string_view componentType,
                                        std::string_view field) {
    std::vector<ButtonTarget> out;
    const game::InspectorButtonAttribute* button = game::inspectorButton(componentType, field);
    // An unknown pair of type and field gives an empty list, not an error.
    if (!button) return out;
    std::vector<engine::Component*> all;
    world.findAll<engine::Component>(all, true);
    // The targets point at components the world owns, so they must not outlive it.
    for (engine::Component* c : all)
        if (c->typeName() == componentType) out.push_back({c, button->MethodName});
    return out;
}

} // namespace app::author
