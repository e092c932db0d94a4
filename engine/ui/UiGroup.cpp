/*
 * Describes the group's alpha as a field; no range is enforced here.
 */
#include "engine/ui/UiGroup.h"

#include "engine/reflect/Fields.h"

namespace engine {

void UiGroup::describe(Fields& f) {
    f.field("alpha", alpha);
}

} // namespace engine
