#pragma once
// Field-wise copies and reference remapping, built on the field descriptions.
#include "engine/reflect/Fields.h"

#include <utility>
#include <vector>

namespace engine {

// Maps an original object or component to its copy.
using RemapTable = std::vector<std::pair<const HandleTarget*, HandleTarget*>>;

struct FieldCopy {
    // Copies every described field of `from` into `to` (both of the same type).
    static void copyFields(Component& from, Component& to);
    // Points every reference of `c` that targets an original in `table` at its copy.
    static void remapReferences(Component& c, const RemapTable& table);
};

} // namespace engine
