/*
 * Registers the built-in render components, and the material and mesh assets, with the shared type
 * registry, each under the string name that scene and asset files use for it.
 */
#include "engine/render/RenderTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowCaster.h"

namespace engine {

void registerRenderTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.addComponent<MeshRenderer>("MeshRenderer");
    r.addComponent<Camera>("Camera");
    r.addComponent<Light>("Light");
    r.addComponent<ShadowCaster>("ShadowCaster");
    r.addAsset<Material>("Material");
    r.addAsset<Mesh>("Mesh");
}

} // namespace engine
