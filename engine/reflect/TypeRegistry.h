#pragma once
// Component and asset types by class name, as scene and asset files write them. The game registers
// all its types in one place at start-up.
#include "engine/core/Component.h"
#include "engine/reflect/Asset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T> void addComponent(std::string name) {
        names_[std::type_index(typeid(T))] = name;
        componentFactories_[std::move(name)] = [] {
            return std::unique_ptr<Component>(std::make_unique<T>());
        };
    }
    template <class T> void addAsset(std::string name) {
        names_[std::type_index(typeid(T))] = name;
        assetFactories_[std::move(name)] = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
    }

    // nullptr when no such type is registered.
    std::unique_ptr<Component> createComponent(std::string_view name) const;
    std::shared_ptr<Asset> createAsset(std::string_view name) const;
    bool hasComponent(std::string_view name) const;

    // The registered name of a value's dynamic type, or its compiler name when unregistered.
    std::string_view nameOf(const Component& c) const;
    std::string_view nameOf(const Asset& a) const;
    std::string_view nameOf(const std::type_info& t) const;

private:
    std::map<std::type_index, std::string> names_;
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> componentFactories_;
    std::map<std::string, std::function<std::shared_ptr<Asset>()>, std::less<>> assetFactories_;
};

} // namespace engine
