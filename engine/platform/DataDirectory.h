#pragma once
// The folder where the player's files live: the settings store, the debug log, analytics.
#include <filesystem>
#include <string_view>

namespace engine {

class DataDirectory {
public:
    static constexpr const char* kEnvironmentVariable = "ZORVEK_DATA_DIR";
    // The game's folder inside the per-user data folder.
    static constexpr std::string_view kFolderName = "zorvek";

    // The folder to use, in this order: the --data-dir value (`commandLine`, empty when the flag
    // was not given), ZORVEK_DATA_DIR, $XDG_DATA_HOME/zorvek, ~/.local/share/zorvek. Empty
    // variables count as unset, and so does a relative XDG_DATA_HOME (the XDG rules ignore it).
    // The result is absolute. Nothing is created.
    static std::filesystem::path choose(std::string_view commandLine);

    // choose(), then creates the folder. When it cannot be created, one log line says so and the
    // path is returned anyway: the store and the log then fall back on their own.
    static std::filesystem::path resolve(std::string_view commandLine);

    // The folder this run uses: what resolve() last returned, or choose("") before any call.
    static std::filesystem::path inUse();

    // Makes what was just written in the data folder last beyond this run where the folder is kept
    // in memory: in a browser it is copied to the page's IndexedDB in the background. On the
    // desktop the files are already on disk and this does nothing.
    static void persist();
};

} // namespace engine
