/*
 * Describes the button's name and its three lists of input names, leaving out the bindings derived
 * from them.
 */
#include "engine/input/VirtualButton.h"

#include "engine/reflect/Fields.h"

namespace engine {

void VirtualButton::describe(Fields& f) {
    f.field("name", name);
    f.field("keys", keys);
    f.field("controllerButtons", controllerButtons);
    f.field("mouseButtons", mouseButtons);
}

} // namespace engine
