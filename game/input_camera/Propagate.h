#pragma once
// Writing one reading into every shared value of a mapping's list, in list order.
#include "game/flight/FloatValue.h"

#include <memory>
#include <vector>

namespace game {

using FloatValueList = std::vector<std::shared_ptr<FloatValue>>;

// Entries left empty in the scene are passed over.
inline void propagate(const FloatValueList& to, float value) {
    for (const auto& v : to)
        if (v) v->Value = value;
}

} // namespace game
