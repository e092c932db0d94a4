#pragma once
// The field and method description of a component or asset type. Each type writes one
//
//     void describe(engine::Fields& f) override {
//         f.field("Profile", Profile);
//         f.field("speed", speed);
//         f.method("Play", [this] { Play(); });
//     }
//
// and that single description serves scene loading, template copies (with reference remapping),
// binding UI events, scheduled calls and animation events to methods by name, and writing scenes.
// Names that only resolve at run time are declared too, for the authoring check:
//
//         f.schedules("HideHint");
//         if (f.wantsBindings()) f.binding("UI handler", method, [this] { return whyUnbound(); });
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/reflect/Asset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Fields;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Ref,
    Asset,
    Struct,
    List
};

// A typed, type-erased view of one field.
struct FieldRef {
    FieldKind kind = FieldKind::Int;
    void* ptr = nullptr;
    // Copies the value of a field of the same type.
    void (*copy)(void* dst, const void* src) = nullptr;

    // Ref: whether a target fits, the component of the right type on an object (for component
    // references given as an object), and whether the field refers to objects or components.
    bool (*accepts)(HandleTarget*) = nullptr;
    HandleTarget* (*pickFromObject)(Object*) = nullptr;
    bool refersToObject = false;

    // Asset: assign with a type check, read back, and the expected type for messages.
    bool (*assignAsset)(void* field, const std::shared_ptr<Asset>&) = nullptr;
    std::shared_ptr<Asset> (*getAsset)(const void* field) = nullptr;
    const std::type_info* assetType = nullptr;

    // Struct: describes the nested value.
    void (*describeStruct)(void* value, Fields&) = nullptr;

    // List: element access.
    size_t (*listSize)(const void* list) = nullptr;
    void (*listResize)(void* list, size_t n) = nullptr;
    FieldRef (*listAt)(void* list, size_t i) = nullptr;

    RefBase& asRef() const { return *static_cast<RefBase*>(ptr); }
};

// A callable method of a component, bound to its instance.
struct MethodRef {
    std::function<void()> call0;
    std::function<void(float)> callFloat;
    std::function<void(int)> callInt;
    std::function<void(bool)> callBool;
    std::function<void(const std::string&)> callString;
};

template <class T>
concept Describable = requires(T& t, Fields& f) {
    t.describe(f);
};

template <class T> FieldRef makeFieldRef(T& value);

class Fields {
public:
    virtual ~Fields() = default;

    template <class T> void field(std::string_view name, T& value) { visit(name, makeFieldRef(value)); }

    void method(std::string_view name, std::function<void()> fn) { onMethod(name, MethodRef{std::move(fn)}); }
    void method(std::string_view name, std::function<void(float)> fn) {
        MethodRef m;
        m.callFloat = std::move(fn);
        onMethod(name, std::move(m));
    }
    void method(std::string_view name, std::function<void(int)> fn) {
        MethodRef m;
        m.callInt = std::move(fn);
        onMethod(name, std::move(m));
    }
    void method(std::string_view name, std::function<void(bool)> fn) {
        MethodRef m;
        m.callBool = std::move(fn);
        onMethod(name, std::move(m));
    }
    void method(std::string_view name, std::function<void(const std::string&)> fn) {
        MethodRef m;
        m.callString = std::move(fn);
        onMethod(name, std::move(m));
    }

    // Whether this visitor wants methods (most want only fields); saves building the functions.
    virtual bool wantsMethods() const { return false; }

    // Names bound as text that resolve only at run time (a UI handler's method, an animation
    // event, a hook class): a type declares each with a test that tells what is missing, or ""
    // when the name finds its target, so that an authoring check finds every broken name before
    // anyone plays. `kind` says what the name is ("UI handler").
    void binding(std::string_view kind, std::string_view name, const std::function<std::string()>& missing) {
        onBinding(kind, name, missing);
    }
    // A method of this same description that the type calls by name after a delay
    // (Component::invoke); the check finds a declared name that has no such method.
    void schedules(std::string_view method) { onSchedules(method); }
    // Whether this visitor wants bindings and scheduled calls; saves building the tests.
    virtual bool wantsBindings() const { return false; }

protected:
    virtual void visit(std::string_view name, const FieldRef& ref) = 0;
    virtual void onMethod(std::string_view, MethodRef&&) {}
    virtual void onBinding(std::string_view, std::string_view, const std::function<std::string()>&) {}
    virtual void onSchedules(std::string_view) {}
};

namespace detail {
template <class T> void copyValue(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsAssetPtr : std::false_type {};
template <class T> struct IsAssetPtr<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
    using Target = T;
};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
} // namespace detail

template <class T> FieldRef makeFieldRef(T& value) {
    FieldRef r;
    r.ptr = &value;
    r.copy = &detail::copyValue<T>;
    if constexpr (std::is_same_v<T, bool>) {
        r.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        r.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        r.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        r.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        r.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        r.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        r.kind = FieldKind::Quaternion;
    } else if constexpr (std::is_same_v<T, Color>) {
        r.kind = FieldKind::Color;
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        r.kind = FieldKind::Ref;
        r.refersToObject = std::is_same_v<Target, Object>;
        r.accepts = [](HandleTarget* t) { return dynamic_cast<Target*>(t) != nullptr; };
        r.pickFromObject = [](Object* o) -> HandleTarget* {
            if constexpr (std::is_same_v<Target, Object>) {
                return o;
            } else {
                return o ? o->template get<Target>() : nullptr;
            }
        };
    } else if constexpr (detail::IsAssetPtr<T>::value) {
        using Target = typename detail::IsAssetPtr<T>::Target;
        r.kind = FieldKind::Asset;
        r.assetType = &typeid(Target);
        r.assignAsset = [](void* field, const std::shared_ptr<Asset>& a) {
            auto typed = std::dynamic_pointer_cast<Target>(a);
            if (a && !typed) return false;
            *static_cast<std::shared_ptr<Target>*>(field) = std::move(typed);
            return true;
        };
        r.getAsset = [](const void* field) -> std::shared_ptr<Asset> {
            return *static_cast<const std::shared_ptr<Target>*>(field);
        };
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        r.kind = FieldKind::List;
        r.listSize = [](const void* l) { return static_cast<const T*>(l)->size(); };
        r.listResize = [](void* l, size_t n) { static_cast<T*>(l)->resize(n); };
        r.listAt = [](void* l, size_t i) { return makeFieldRef<E>((*static_cast<T*>(l))[i]); };
    } else if constexpr (Describable<T>) {
        r.kind = FieldKind::Struct;
        r.describeStruct = [](void* v, Fields& f) { static_cast<T*>(v)->describe(f); };
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be described");
    }
    return r;
}

} // namespace engine
