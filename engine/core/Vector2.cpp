/*
 * Prints a 2D vector as (x, y) in the stream's current number format.
 */
#include "engine/core/Vector2.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}

} // namespace engine
