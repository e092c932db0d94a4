/*
 * Creates components and assets from their registered names and turns types back into names,
 * through lookups in the maps of one shared registry.
 */
#include "engine/reflect/TypeRegistry.h"

namespace engine {

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

std::unique_ptr<Component> TypeRegistry::createComponent(std::string_view name) const {
    auto it = componentFactories_.find(name);
    return it == componentFactories_.end() ? nullptr : it->second();
}

std::shared_ptr<Asset> TypeRegistry::createAsset(std::string_view name) const {
    auto it = assetFactories_.find(name);
    return it == assetFactories_.end() ? nullptr : it->second();
}

bool TypeRegistry::hasComponent(std::string_view name) const {
    return componentFactories_.contains(name);
}

std::string_view TypeRegistry::nameOf(const std::type_info& t) const {
    auto it = names_.find(std::type_index(t));
    // The view points into the stored string, so registering the type again under another name can
    // invalidate it.
    return it == names_.end() ? std::string_view(t.name()) : std::string_view(it->second);
}

std::string_view TypeRegistry::nameOf(const Component& c) const {
    // typeid of a polymorphic reference gives the object's actual class, not Component.
    return nameOf(typeid(c));
}
std::string_view TypeRegistry::nameOf(const Asset& a) const {
    return nameOf(typeid(a));
}

} // namespace engine
