/*
 * Exposes both handler lists to the field description by name.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/reflect/Fields.h"

namespace engine {

void PointerEvents::describe(Fields& f) {
    f.field("onPointerDown", onPointerDown);
    f.field("onPointerUp", onPointerUp);
}

} // namespace engine
