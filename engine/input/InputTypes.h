#pragma once
namespace engine {

// Makes "InputSettings" known to asset files.
void registerInputTypes();

} // namespace engine
