/*
 * Pairs each member of a colour set with its stored name, in the order the record is kept.
 */
#include "game/data/BirdColor.h"

#include "game/data/RecordFields.h"

namespace Assets::Data {

void BirdColor::describe(RecordFields& f) {
    f.field("Id", Id);
    f.field("body", body);
    f.field("belly", belly);
    f.field("beak", beak);
    f.field("neck", neck);
    f.field("eye", eye);
    f.field("xp", xp);
    f.field("locked", locked);
}

} // namespace Assets::Data
