#pragma once
namespace engine {

// Registers every engine component and asset type with the type registry, once.
void registerEngineTypes();

} // namespace engine
