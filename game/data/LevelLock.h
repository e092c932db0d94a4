#pragma once
// The lock state of one level.
#include <cstdint>

namespace Assets::Data {

class RecordFields;

class LevelLock {
public:
    int32_t LevelId = 0;
    // True while the level cannot be chosen on the level selection panel.
    bool Locked = false;
    // True from the unlock at the end of a game until the level's button has been shown once.
    bool isNewUnlock = false;
    // The level unlocks at the end of a game once the total XP is strictly greater than this.
    int32_t XPtoUnlock = 0;

    // The members in their stored order.
    void describe(RecordFields& f);
};

} // namespace Assets::Data
