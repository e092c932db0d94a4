#pragma once
// dynamic_cast<T*> of a component, answered for the component types met before from a small
// table per T and thread: whether a type is a T never changes, and a failed dynamic_cast walks the
// type's hierarchy comparing type names as strings (scripts ask objects for their components many
// times a frame, mostly of objects that have other components first).
#include "engine/core/Component.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class T> T* componentCast(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    // The component is exactly a T: no adjustment, no walk.
    if constexpr (std::is_base_of_v<Component, T>)
        if (type == &typeid(T)) return static_cast<T*>(c);
    struct Seen {
        const std::type_info* type;
        bool isT;
    };
    thread_local std::array<Seen, 32> seen{};
    thread_local size_t count = 0;
    for (size_t i = 0; i < count; ++i)
        if (seen[i].type == type) return seen[i].isT ? dynamic_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    // Types past the table's size are cast every time, as before.
    if (count < seen.size()) seen[count++] = {type, t != nullptr};
    return t;
}

} // namespace engine
