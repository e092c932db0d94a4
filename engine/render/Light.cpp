/*
 * Exposes the light's values as named fields and registers it with the world's Renderer on
 * enabling, taking it out on disabling.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Renderer.h"

namespace engine {

void Light::describe(Fields& f) {
    f.field("color", color);
    f.field("intensity", intensity);
    f.field("ambientColor", ambientColor);
}

void Light::onEnable() {
    world().system<Renderer>().add(this);
}
void Light::onDisable() {
    world().system<Renderer>().remove(this);
}

} // namespace engine
