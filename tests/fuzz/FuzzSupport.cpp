/*
 * Gives the fuzz targets a disposable assets folder under the system's temporary directory and
 * points the engine at it. Each folder is made on first use by a function-local static, and
 * setUp() runs its body once the same way, so repeated inputs pay nothing more. The subfolders are
 * real directories holding links, which lets a target add files beside the shipped ones.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "app/Registration.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/platform/TextResources.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fuzzsupport {
namespace fs = std::filesystem;

namespace {

fs::path makeFolder(const char* what) {
    // The process id keeps parallel runs apart: process 4211 gets "zorvek-fuzz-4211-assets".
    fs::path dir = fs::temp_directory_path() / ("zorvek-fuzz-" + std::to_string(getpid()) + "-" + what);
    std::error_code ec;
    // Leftovers under a reused process id would make create_symlink throw on names that already
    // exist.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

void removeAtExit() {
    std::error_code ec;
    // remove_all deletes a link itself and never follows it, so the shipped files survive.
    fs::remove_all(assets(), ec);
    fs::remove_all(scratch(), ec);
}

} // namespace

const fs::path& assets() {
    static const fs::path root = [] {
        fs::path dir = makeFolder("assets");
        const fs::path shipped = ZORVEK_SOURCE_ASSETS;
        for (const char* sub : {"Scenes", "Prefabs", "Data", "Resources"}) {
            fs::create_directories(dir / sub);
            std::error_code ec;
            // With `ec`, a shipped folder that cannot be opened gives an empty loop instead of an
            // exception.
            for (const auto& entry : fs::directory_iterator(shipped / sub, ec))
                fs::create_symlink(entry.path(), dir / sub / entry.path().filename());
        }
        return dir;
    }();
    return root;
}

const fs::path& scratch() {
    static const fs::path dir = makeFolder("scratch");
    return dir;
}

void setUp() {
    static const bool done = [] {
        engine::Log::setStderr(false);
        app::registerAllTypes();
        engine::AssetDatabase::instance().setRoot(assets().string());
        engine::TextResources::setAssetsRoot(assets());
        // Both folders exist before the handler is registered, so they are still there when it runs.
        scratch();
        std::atexit(removeAtExit);
        return true;
    }();
    (void)done;
}

void writeFile(const fs::path& file, std::string_view bytes) {
    // Never through a link: the links lead to the shipped files.
    std::error_code ec;
    fs::remove(file, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    // abort() skips the atexit handlers, so the folders stay on disk after a broken rule.
    std::abort();
}

} // namespace fuzzsupport
