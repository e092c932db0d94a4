/*
 * Lists one level's lock state under its stored names, the XP threshold last.
 */
#include "game/data/LevelLock.h"

#include "game/data/RecordFields.h"

namespace Assets::Data {

void LevelLock::describe(RecordFields& f) {
    f.field("LevelId", LevelId);
    f.field("Locked", Locked);
    f.field("isNewUnlock", isNewUnlock);
    f.field("XPtoUnlock", XPtoUnlock);
}

} // namespace Assets::Data
