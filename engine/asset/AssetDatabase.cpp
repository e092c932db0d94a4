/*
 * Turns an asset path into one shared object. The path is first brought to a canonical key, which
 * the cache and the cycle check both use; on a miss a loader registered for the extension makes
 * the asset, otherwise the file is read as JSON through FieldReader. Asset fields come back into
 * load(), so loading recurses along references. An asset enters the cache only after its loaded()
 * has returned.
 */
#include "engine/asset/AssetDatabase.h"

#include "engine/asset/FieldReader.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Log.h"
#include "engine/core/Quoted.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

AssetDatabase& AssetDatabase::instance() {
    static AssetDatabase db = [] {
        AssetDatabase d;
        d.setRoot(ZORVEK_SOURCE_ASSETS);
        return d;
    }();
    return db;
}

void AssetDatabase::setRoot(std::string assetsFolder) {
    // Trailing slashes go because fullPath appends a part that starts with one; a lone "/" stays.
    while (assetsFolder.size() > 1 && assetsFolder.back() == '/')
        assetsFolder.pop_back();
    root_ = std::move(assetsFolder);
}

std::optional<std::string> AssetDatabase::canonical(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty() || p.front() == '/' || p.find(':') != std::string::npos) return std::nullopt;
    std::string out;
    size_t start = 0;
    // The bound is inclusive so that a trailing slash gets one more pass: "Data/" ends with an
    // empty part and is refused.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (out.rfind("Assets/", 0) != 0) out = "Assets/" + out;
    return out;
}

std::string AssetDatabase::fullPath(const std::string& canonicalPath) const {
    return root_ + canonicalPath.substr(std::string("Assets").size());
}

std::shared_ptr<Asset> AssetDatabase::load(std::string_view path) {
    auto key = canonical(path);
    if (!key) throw SceneError("'" + std::string(path) + "' is not a valid asset path");
    if (auto it = cache_.find(*key); it != cache_.end()) return it->second;
    // A key is listed while its fields are read and not cached yet: when A names B and B names A,
    // the second request for A ends here instead of recursing forever.
    if (std::find(loading_.begin(), loading_.end(), *key) != loading_.end())
        throw SceneError(*key + ": refers to itself through its fields");

    std::string full = fullPath(*key);
    std::shared_ptr<Asset> asset;
    auto dot = key->rfind('.');
    std::string ext = dot == std::string::npos ? "" : key->substr(dot);
    if (auto l = loaders_.find(ext); l != loaders_.end()) {
        std::string error;
        asset = l->second(full, error);
        if (!asset) throw SceneError(*key + ": " + (error.empty() ? "cannot be loaded" : error));
    } else {
        asset = JsonFile::refuseLibraryErrors(*key, [&] { return loadJson(full, *key); });
    }
    // The path is set before loaded(), whose errors may name the asset. If loaded() throws,
    // nothing is cached and the next request starts over.
    asset->setPath(*key);
    asset->loaded();
    cache_[*key] = asset;
    return asset;
}

std::shared_ptr<Asset> AssetDatabase::loadJson(const std::string& full, const std::string& key) {
    nlohmann::json j = JsonFile::read(full, key);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw SceneError(key + ": an asset file needs a \"type\" text");
    const std::string type = j["type"].get<std::string>();
    std::shared_ptr<Asset> asset = TypeRegistry::instance().createAsset(type);
    if (!asset) throw SceneError(key + ": unknown asset type " + quoteName(type));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            throw SceneError(key + ": unknown member " + quoteName(it.key()) +
                             " (an asset has \"type\" and \"fields\")");
    loading_.push_back(key);
    try {
        if (j.contains("fields")) FieldReader::read(*asset, j["fields"], key);
    } catch (...) {
        // The key must leave the list on failure too, or every later load of this path would be
        // refused as a cycle.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    return asset;
}

std::shared_ptr<Asset> AssetDatabase::tryLoad(std::string_view path) {
    try {
        return load(path);
    } catch (const SceneError& e) {
        Log::line(e.what());
        return nullptr;
    }
}

void AssetDatabase::addLoader(std::string extension, Loader loader) {
    loaders_[std::move(extension)] = std::move(loader);
}

void AssetDatabase::clear() {
    // Drops only the cache's share: an asset still held elsewhere lives on, and the next load of
    // its path makes a second object.
    cache_.clear();
}

} // namespace engine
