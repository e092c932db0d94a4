/*
 * Hands out and checks slot-and-generation handles. Building a target takes a slot from one table
 * shared by the whole process, releaseHandle clears the slot and raises its generation, and
 * resolve compares generations, so an old handle to a reused slot gives nullptr.
 */
#include "engine/core/Handle.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    HandleTarget* target = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used, so the zero handle stays empty
    std::vector<uint32_t> freeSlots;
};
Table& table() {
    static Table t;
    return t;
}
HandleId acquire(HandleTarget* target) {
    Table& t = table();
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot].target = target;
    return {slot, t.slots[slot].generation};
}
} // namespace

HandleTarget::HandleTarget() : id_(acquire(this)) {}
HandleTarget::HandleTarget(const HandleTarget&) : id_(acquire(this)) {}
HandleTarget::~HandleTarget() {
    releaseHandle();
}

void HandleTarget::releaseHandle() {
    // Makes a second release harmless, such as the destructor's after an early one; otherwise the
    // reserved slot 0 would land on the free list.
    if (id_.generation == 0) return;
    Table& t = table();
    Slot& s = t.slots[id_.slot];
    s.target = nullptr;
    // Wraps past 0, which marks the empty handle.
    if (++s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(id_.slot);
    id_ = {};
}

HandleTarget* HandleTarget::resolve(HandleId id) {
    if (id.generation == 0) return nullptr;
    const Table& t = table();
    if (id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.generation == id.generation ? s.target : nullptr;
}

} // namespace engine
