#pragma once
// Weak handles. Objects and components register in one process-wide slot table; a handle is a slot
// index with a generation, so it turns empty the moment its target is gone (after the end of the
// frame in which it was destroyed) and resolving it costs one table look-up.
#include "engine/core/Assert.h"

#include <cstdint>
#include <type_traits>

namespace engine {

struct HandleId {
    uint32_t slot = 0;
    uint32_t generation = 0; // 0: the empty handle
    constexpr bool operator==(const HandleId&) const = default;
};

class HandleTarget {
public:
    HandleTarget();
    // A copy is a new target with a handle of its own.
    HandleTarget(const HandleTarget&);
    HandleTarget& operator=(const HandleTarget&) { return *this; }
    virtual ~HandleTarget();

    HandleId handle() const { return id_; }
    static HandleTarget* resolve(HandleId id);

protected:
    // Empties every handle to this target now (the target stays alive until deleted).
    void releaseHandle();

private:
    HandleId id_;
};

class RefBase {
public:
    constexpr RefBase() = default;
    explicit RefBase(const HandleTarget* target) : id_(target ? target->handle() : HandleId{}) {}

    HandleTarget* target() const { return HandleTarget::resolve(id_); }
    void reset() { id_ = {}; }
    void setTarget(const HandleTarget* target) { id_ = target ? target->handle() : HandleId{}; }
    HandleId id() const { return id_; }
    bool operator==(const RefBase& o) const { return id_ == o.id_; }

protected:
    HandleId id_;
};

// A weak reference to an object or component. Check it before use: `if (auto* p = ref.get())`.
// `->` and `*` are for places where the target must exist: resolving an empty handle there is a
// fault of the program, caught by ZV_ASSERT in development builds.
template <class T> class Ref : public RefBase {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(o.get()) {}

    T* get() const { return static_cast<T*>(target()); }
    T* operator->() const { return required(); }
    T& operator*() const { return *required(); }
    explicit operator bool() const { return target() != nullptr; }
    Ref& operator=(T* target) {
        setTarget(target);
        return *this;
    }

private:
    T* required() const {
        T* p = get();
        ZV_ASSERT(p != nullptr, "an empty or stale handle was used where its target must exist");
        return p;
    }
};

} // namespace engine
