/*
 * Lists an item's three members under their stored names, in stored order.
 */
#include "game/data/CollectItem.h"

#include "game/data/RecordFields.h"

namespace Assets::Data {

void CollectItem::describe(RecordFields& f) {
    f.field("type", type);
    f.field("id", id);
    f.field("collected", collected);
}

} // namespace Assets::Data
