/*
 * Exposes the shared number as one reflected field, "Value".
 */
#include "game/flight/FloatValue.h"

#include "engine/reflect/Fields.h"

namespace game {

void FloatValue::describe(engine::Fields& f) {
    f.field("Value", Value);
}

} // namespace game
