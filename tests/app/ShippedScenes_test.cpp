// Every scene and prefab the game ships, loaded, written and loaded again: the same world, and the
// same bytes when written a second time; prefab instances stay instances.
#include "app/Registration.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/JsonWriter.h"
#include "engine/core/World.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSnapshot.h"
#include "engine/scene/SceneWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

// Builds a scene or prefab document into `world` and writes it back.
std::string buildAndWrite(engine::World& world, const nlohmann::json& doc, const std::string& path) {
    if (engine::SceneCheck::isPrefabPath(path)) {
        engine::Object* root = engine::SceneLoader::buildPrefabFile(world, doc, path);
        return engine::JsonWriter::text(engine::SceneWriter::prefab(*root, path));
    }
    // The writer takes the settings as an argument, so they are read from the same document that
    // fills the world.
    const engine::SceneSettings settings = engine::SceneLoader::settings(doc, path);
    engine::SceneLoader::build(world, doc, path);
    return engine::JsonWriter::text(engine::SceneWriter::scene(world, settings, path));
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ShippedScenes, every_scene_and_prefab_writes_back_to_the_same_world_and_the_same_bytes) {
    app::registerAllTypes();
    auto& db = engine::AssetDatabase::instance();
    db.setRoot(ZORVEK_SOURCE_ASSETS);
    std::vector<std::string> paths;
    // Only files directly in the two folders are taken. Their paths are rebuilt from "Assets/"
    // because the loader is given asset paths, not places on disk.
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(db.root()) / folder))
            if (entry.path().extension() == ".json")
                paths.push_back(std::string("Assets/") + folder + "/" + entry.path().filename().string());
    // Directory order is unspecified; sorting makes each run visit the files in the same order.
    std::sort(paths.begin(), paths.end());
    // Without this, empty folders would let the test pass with nothing compared.
    ASSERT_GE(paths.size(), 4u) << "the shipped scenes and prefabs were not found";

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const nlohmann::json original = engine::SceneLoader::readScene(path);
        engine::World first;
        const std::string once = buildAndWrite(first, original, path);
        engine::World second;
        // The second world is built from the text just written, not from the shipped file. The
        // bytes are compared between the two writes, so a shipped file may be laid out differently
        // and still pass.
        const std::string twice = buildAndWrite(second, engine::JsonFile::parse(once, path), path);
        EXPECT_EQ(engine::SceneSnapshot::of(second), engine::SceneSnapshot::of(first));
        EXPECT_EQ(twice, once);
        // An instance expanded into plain objects by the first write would leave both worlds and
        // both texts equal, so the count is checked against the original. dump() without an indent
        // puts no space after the key, which is why the colon can be part of the search text.
        EXPECT_EQ(count(once, "\"prefab\":"), count(original.dump(), "\"prefab\":"))
            << "prefab instances stay instances";
    }
}

} // namespace
