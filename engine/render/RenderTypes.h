#pragma once
namespace engine {

// Makes "MeshRenderer", "Camera", "Light", "Material" and "Mesh" known to scene and asset files.
void registerRenderTypes();

} // namespace engine
