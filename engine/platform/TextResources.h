#pragma once
// Text resources by name: the resource "birdcolors" is the file Resources/birdcolors.json under
// the assets root. The root is the source tree's Assets folder unless set otherwise.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TextResources {
public:
    // The folder of text resources inside the assets root, and their file extension.
    static constexpr std::string_view kFolder = "Resources";
    static constexpr std::string_view kExtension = ".json";
    // Longest resource name accepted.
    static constexpr size_t kMaxNameLength = 128;

    static void setAssetsRoot(std::filesystem::path root);
    static const std::filesystem::path& assetsRoot();

    // True for a name of letters, digits, '-' and '_' only (not empty, not too long): such a
    // name can never reach outside the resource folder.
    static bool isPlainName(std::string_view name);
    // Where the resource of that name is, whether or not it exists; none for a name that is not
    // plain.
    static std::optional<std::filesystem::path> pathOf(std::string_view name);
    // The whole text of a resource; none when there is no such resource. A name that is not
    // plain, or a file that cannot be read, is refused with one log line.
    static std::optional<std::string> load(std::string_view name);
};

} // namespace engine
