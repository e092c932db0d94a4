#pragma once
// The one place that registers every engine and game type with the type registry. Each module
// registers its own types (and its scene-settings hook) through its own function; this calls them
// all, once per process, before any scene or asset is read.
namespace app {

void registerAllTypes();

} // namespace app
