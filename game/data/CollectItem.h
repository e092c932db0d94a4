#pragma once
// One collectible item of a level (a balloon, a secret item).
#include <cstdint>

namespace Assets::Data {

class RecordFields;

class CollectItem {
public:
    // Kind of item; nothing sets it, it is kept with the rest.
    int32_t type = 0;
    // Number of the item within its list, from 1; a balloon finds its item by this number.
    int32_t id = 0;
    // True once collected in any game of the level; never goes back to false.
    bool collected = false;

    // The members in their stored order.
    void describe(RecordFields& f);
};

} // namespace Assets::Data
