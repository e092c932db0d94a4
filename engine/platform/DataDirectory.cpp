#include "engine/platform/DataDirectory.h"

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// An environment variable's value; an empty one counts as unset.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::filesystem::path home() {
    std::string_view fromEnvironment = variable("HOME");
    if (!fromEnvironment.empty()) return fromEnvironment;
    // Services and some containers run without HOME; the password database still knows it.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::current_path();
}

// The folder resolve() returned last; empty before its first call.
std::filesystem::path& resolved() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path madeAbsolute(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path result = std::filesystem::absolute(p, ec);
    return ec ? p : result.lexically_normal();
}

} // namespace

std::filesystem::path DataDirectory::choose(std::string_view commandLine) {
    if (!commandLine.empty()) return madeAbsolute(commandLine);
    if (std::string_view own = variable(kEnvironmentVariable); !own.empty()) return madeAbsolute(own);
    std::filesystem::path xdg = variable("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return madeAbsolute(xdg / kFolderName);
    return madeAbsolute(home() / ".local" / "share" / kFolderName);
}

std::filesystem::path DataDirectory::resolve(std::string_view commandLine) {
    std::filesystem::path dir = choose(commandLine);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::error_code probe;
    if (!std::filesystem::is_directory(dir, probe))
        Log::write("Data directory ", dir.string(), " cannot be created (",
                   ec ? ec.message() : std::string("a file of that name is in the way"),
                   "); nothing will be saved");
    resolved() = dir;
    return dir;
}

std::filesystem::path DataDirectory::inUse() {
    return resolved().empty() ? choose("") : resolved();
}

void DataDirectory::persist() {
#ifdef __EMSCRIPTEN__
    // The page's start-up code mounts the data folder on IndexedDB and provides the copy.
    EM_ASM({
        if (Module.zorvekPersistData) Module.zorvekPersistData();
    });
#endif
}

} // namespace engine
