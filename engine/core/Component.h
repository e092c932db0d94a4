#pragma once
// A component: behaviour attached to an object. The world calls it when it starts, in every physics
// step, every frame, on collisions and trigger entries, and when it is enabled, disabled or destroyed.
#include "engine/core/Handle.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;
class World;
class Fields;
class Collision;
class Collider;
class Routine;
struct Time;

class Component : public HandleTarget {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object* object() const { return object_; }
    World& world() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool isDestroyed() const { return destroyed_; }

    // The registered type name, as scene data writes it.
    std::string_view typeName() const;

    // Another component on the same object.
    template <class T> T* get() const;

    // Calls the method `name` (from describe) after `delaySeconds` of game time. Never cancelled;
    // dropped if this component is gone by then.
    void invoke(std::string_view name, float delaySeconds);
    // Calls the method `name` now; false when this type has no such method, and then the first
    // such call for this type and name writes one warning ("call: <type> has no method '<name>'"),
    // since a call by name that finds nothing is most often a scene wired to the wrong component.
    bool call(std::string_view name);
    // The same, silent when the method is missing: for callers to which a type without it is no
    // fault (an event offered to every component of an object, a caller that reports in its own
    // words).
    bool tryCall(std::string_view name);
    // Whether call(name) would find a method (checks names without running anything).
    bool hasMethod(std::string_view name);
    // Runs a routine over several frames; it ends with this component.
    void startRoutine(Routine routine);

    // Removes this component at the end of the frame.
    void destroy();

    // Lifecycle callbacks.
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionBegin(const Collision&) {}
    virtual void onCollisionContinue(const Collision&) {}
    virtual void onCollisionEnd(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}

    // Fields and methods by name.
    virtual void describe(Fields&) {}
    // A new component of the same type with default values (template copies fill in the fields).
    virtual std::unique_ptr<Component> createEmpty() const = 0;

protected:
    // Notes whether the final type T has an onPhysicsStep / onFrame of its own (&T::onFrame names
    // Component's empty one unless T or a class between overrides it). ComponentOf does it for its
    // T, so every concrete component type has it; without it every call is made.
    template <class T> void detectFrameCalls() {
        stepsPhysics_ = !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
        runsFrames_ = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
    }

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyed_ = false;
    bool wasActive_ = false; // last activity reported through onEnable/onDisable
    // Whether the type has an onPhysicsStep / onFrame of its own: the frame's passes skip the
    // components whose calls would do nothing (most scenery has neither).
    bool stepsPhysics_ = true;
    bool runsFrames_ = true;
};

// Base for concrete components: supplies createEmpty. `Base` is Component or an abstract component
// interface the type implements (one that derives from Component).
template <class T, class Base = Component> class ComponentOf : public Base {
public:
    ComponentOf() { this->template detectFrameCalls<T>(); }
    std::unique_ptr<Component> createEmpty() const override { return std::make_unique<T>(); }
};

} // namespace engine
