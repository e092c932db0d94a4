/*
 * Turns command line arguments into scene files and gets the process ready to load them. A
 * resolved file carries both its place on disk and its path below an Assets folder, and the asset
 * database is then pointed at that folder. Arguments are split first, and help or a refusal is
 * answered before any scene is touched.
 */
#include "app/author/SceneFiles.h"

#include "app/Registration.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace app::author {

namespace fs = std::filesystem;

namespace {
// The game's own assets, as the game finds them.
std::string gameAssets() {
    // Worked out on the first call and kept from then on. An empty ZORVEK_ASSETS counts as not
    // set.
    static const std::string root = [] {
        if (const char* a = std::getenv("ZORVEK_ASSETS"); a && *a) return std::string(a);
        return engine::AssetDatabase::instance().root();
    }();
    return root;
}
} // namespace

std::optional<SceneFile> resolveSceneArgument(const std::string& arg, std::string& error) {
    if (engine::SceneManager::isPlainName(arg)) {
        SceneFile f;
        f.assetsRoot = gameAssets();
        f.path = "Assets/Scenes/" + arg + ".json";
        f.fullPath = (fs::path(f.assetsRoot) / "Scenes" / (arg + ".json")).string();
        return f;
    }
    std::error_code ec;
    // Accepts paths that do not exist, so a missing file is noticed only when it is read.
    fs::path full = fs::weakly_canonical(fs::absolute(fs::path(arg), ec), ec);
    if (ec || full.extension() != ".json") {
        error = "'" + arg + "' is neither a scene name nor the path of a .json file";
        return std::nullopt;
    }
    // The nearest folder named Assets above the file is the assets folder it belongs to.
    std::vector<std::string> below;
    // Climbs from the file and collects names on the way, last one first. For
    // /a/Assets/Scenes/x.json it stops at /a/Assets with "x.json" and "Scenes" collected, and
    // joins them in reverse to Assets/Scenes/x.json.
    for (fs::path at = full; at.has_relative_path(); at = at.parent_path()) {
        if (at.filename() == "Assets" && !below.empty()) {
            SceneFile f;
            f.assetsRoot = at.string();
            f.path = "Assets";
            for (auto it = below.rbegin(); it != below.rend(); ++it)
                f.path += "/" + *it;
            f.fullPath = full.string();
            return f;
        }
        below.push_back(at.filename().string());
    }
    error = "'" + arg + "' is not inside a folder named Assets";
    return std::nullopt;
}

void useAssetsOf(const SceneFile& file) {
    auto& db = engine::AssetDatabase::instance();
    // Scenes from the same folder share what is already loaded; only a change of folder empties
    // the database.
    if (db.root() == file.assetsRoot) return;
    db.clear();
    db.setRoot(file.assetsRoot);
}

// The 0 passed to setenv leaves an ALSOFT_DRIVERS that is already set as it is.
void prepareForScenes() {
    // Components that play sound open the silent driver: a tool never makes a noise.
    setenv("ALSOFT_DRIVERS", "null", 0);
    registerAllTypes();
}

CommandLine splitArguments(const std::vector<std::string>& args, const std::vector<std::string>& knownFlags) {
    CommandLine line;
    bool onlyScenes = false;
    for (const std::string& a : args) {
        // After "--" everything is a scene, which lets a file name begin with a dash. An empty
        // argument counts as a scene too.
        if (onlyScenes || a.empty() || a[0] != '-') {
            line.scenes.push_back(a);
        } else if (a == "--") {
            onlyScenes = true;
        } else if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (std::find(knownFlags.begin(), knownFlags.end(), a) != knownFlags.end()) {
            line.flags.push_back(a);
        } else if (line.error.empty()) {
            // Only the first unknown option is kept for the message.
            line.error = "unknown option '" + a + "'";
        }
    }
    return line;
}

std::optional<int> answerOrRefuse(const CommandLine& line, std::string_view command,
                                  void (*help)(std::ostream&)) {
    // Help wins over errors: "--help" next to an unknown option still prints the help and gives 0.
    if (line.help) {
        help(std::cout);
        return 0;
    }
    if (line.error.empty() && !line.scenes.empty()) return std::nullopt;
    std::cerr << "zorvek-author " << command << ": " << (line.error.empty() ? "no SCENE given" : line.error)
              << "\n\n";
    help(std::cerr);
    return 2;
}

} // namespace app::author
