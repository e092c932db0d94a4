#pragma once
// Assets by path, loaded once and shared by identity for the whole process. Paths are written
// relative to the project folder ("Assets/Data/FlightProfile.json"); the leading "Assets/" may be
// left out. Paths that climb out of the assets folder or are absolute are refused.
#include "engine/reflect/Asset.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetDatabase {
public:
    // Makes an asset from a file with this extension that is not a JSON asset (".wav" for instance).
    // `error` receives a message when the file is bad; return nullptr then.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, std::string& error)>;

    static AssetDatabase& instance();

    // The folder that holds Scenes/, Prefabs/, Data/, Resources/.
    void setRoot(std::string assetsFolder);
    const std::string& root() const { return root_; }

    // The asset at `path`, loaded on first use; throws SceneError on a bad path or file.
    std::shared_ptr<Asset> load(std::string_view path);
    template <class T> std::shared_ptr<T> load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(load(path));
    }
    // Like load, but logs the error and returns nullptr.
    std::shared_ptr<Asset> tryLoad(std::string_view path);

    void addLoader(std::string extension, Loader loader);
    // Forgets every cached asset (tests).
    void clear();

    // "Assets/Data/X.json" for "Data/X.json", "Assets/Data/X.json" or "Assets\Data\X.json";
    // nullopt for absolute paths, empty parts or "..".
    static std::optional<std::string> canonical(std::string_view path);
    // The full file path of a canonical asset path.
    std::string fullPath(const std::string& canonicalPath) const;

private:
    // Reads a JSON asset file: its type and its fields.
    std::shared_ptr<Asset> loadJson(const std::string& fullPath, const std::string& key);

    std::string root_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
    std::map<std::string, Loader, std::less<>> loaders_;
    std::vector<std::string> loading_; // to refuse assets that refer to themselves
};

} // namespace engine
