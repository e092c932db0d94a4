/*
 * Turns a resource name into the text of a file below one process-wide assets root. load() goes
 * through pathOf(), which checks the name before building a path, so a refused name never reaches
 * the disk. Nothing is cached or locked: a changed root applies from the next lookup.
 */
#include "engine/platform/TextResources.h"

#include "engine/core/Log.h"
#include "engine/core/PlainName.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

// Built on first call, so other static initialisers may use it too.
std::filesystem::path& root() {
    static std::filesystem::path assets = ZORVEK_SOURCE_ASSETS;
    return assets;
}

} // namespace

void TextResources::setAssetsRoot(std::filesystem::path assets) {
    root() = std::move(assets);
}

const std::filesystem::path& TextResources::assetsRoot() {
    return root();
}

bool TextResources::isPlainName(std::string_view name) {
    return engine::isPlainName(name, kMaxNameLength);
}

std::optional<std::filesystem::path> TextResources::pathOf(std::string_view name) {
    if (!isPlainName(name)) return std::nullopt;
    return root() / kFolder / (std::string(name) + std::string(kExtension));
}

std::optional<std::string> TextResources::load(std::string_view name) {
    std::optional<std::filesystem::path> file = pathOf(name);
    if (!file) {
        Log::write("Text resource name \"", name, "\" refused: use only letters, digits, '-' and '_'");
        return std::nullopt;
    }
    std::error_code ec;
    // Absence is an ordinary answer and is not logged.
    if (!std::filesystem::exists(*file, ec)) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    std::string text;
    // A directory may open as a stream, hence the type check; an empty file yields an empty
    // string, not none.
    if (std::filesystem::is_regular_file(*file, ec) && in) {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.bad()) return text;
    }
    Log::write("Text resource ", file->string(), " cannot be read");
    return std::nullopt;
}

} // namespace engine
