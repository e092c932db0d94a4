/*
 * Lists the axis's settings for reflection under fixed names. The resolved bindings stay out,
 * because InputSettings derives them from the key and axis names listed here.
 */
#include "engine/input/VirtualAxis.h"

#include "engine/reflect/Fields.h"

namespace engine {

void VirtualAxis::describe(Fields& f) {
    f.field("name", name);
    f.field("positiveKey", positiveKey);
    f.field("negativeKey", negativeKey);
    f.field("altPositiveKey", altPositiveKey);
    f.field("altNegativeKey", altNegativeKey);
    f.field("mouseAxis", mouseAxis);
    f.field("controllerAxis", controllerAxis);
    f.field("deadZone", deadZone);
    f.field("sensitivity", sensitivity);
    f.field("gravity", gravity);
    f.field("snap", snap);
    f.field("invert", invert);
}

} // namespace engine
