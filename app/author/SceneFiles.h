#pragma once
// The SCENE arguments of the authoring commands: a scene of the game by name, or the path of a scene
// or prefab file inside an Assets folder, resolved to that folder and the file's asset path in it.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app::author {

struct SceneFile {
    std::string assetsRoot; // the Assets folder the file lives in
    std::string path;       // its asset path, "Assets/Scenes/town.json"
    std::string fullPath;   // where it is on disk
};

// The paragraph of a command's help that says what a SCENE argument is.
inline constexpr const char* kSceneArgumentHelp =
    "SCENE is a scene of the game by name (\"sandbox\") or the path of a .json file inside a\n"
    "folder named Assets; files below Assets/Prefabs are prefabs (one object), all others scenes.\n\n";

// "town" names Assets/Scenes/town.json of the game's own assets (ZORVEK_ASSETS when set); anything
// else is a path to a .json file below a folder named Assets. nullopt with `error` set otherwise.
std::optional<SceneFile> resolveSceneArgument(const std::string& arg, std::string& error);

// Loads assets from the file's Assets folder from now on (assets of another folder are forgotten).
void useAssetsOf(const SceneFile& file);

// What loading scenes in a tool needs: every type registered, and sound kept silent.
void prepareForScenes();

// The arguments of a command split into its known flags and its SCENE arguments. A "--help" or "-h"
// sets `help`; an unknown flag sets `error` to one line naming it.
struct CommandLine {
    bool help = false;
    std::vector<std::string> flags;
    std::vector<std::string> scenes;
    std::string error;
};
CommandLine splitArguments(const std::vector<std::string>& args, const std::vector<std::string>& knownFlags);

// Answers --help (on stdout, exit 0) and refuses an unknown flag or a missing SCENE (one line and
// the help on stderr, exit 2): the exit code to return at once, or nullopt to go on.
std::optional<int> answerOrRefuse(const CommandLine& line, std::string_view command,
                                  void (*help)(std::ostream&));

} // namespace app::author
