#pragma once
// The world: every object of the running scene, game time, the world-wide systems and the frame loop.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame of `realDelta` seconds of real time (see the order on the definition). Never from
    // inside a frame of the same world (one of its callbacks or systems): that stops at ZV_ASSERT.
    void frame(float realDelta);
    // A frame of this world is running (its callbacks and systems are being called).
    bool inFrame() const { return inFrame_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // Objects.
    Object* create(std::string name, Object* parent = nullptr);
    // Copies a template's whole hierarchy and components. References that point inside the template's
    // hierarchy are remapped to the copies; others are kept. The copy keeps the template's active flags.
    Object* instantiate(const Object& original, Object* parent = nullptr);
    Object* instantiate(const Object& original, const Vector3& position, const Quaternion& rotation,
                        Object* parent = nullptr);
    const std::vector<Object*>& roots() const { return roots_; }
    // The first object with this name, depth first over the top-level objects (active or not).
    Object* findObject(std::string_view name) const;
    template <class T> void findAll(std::vector<T*>& out, bool includeInactive = false) const {
        for (Object* r : roots_)
            r->getAllInChildren<T>(out, includeInactive);
    }
    // Removes destroyed objects now instead of at the end of the frame (scene loading).
    void clearDestroyedNow() { flushDestroyed(); }

    // While building objects from data, onEnable is held back until the object is complete.
    void beginConstruction() { ++constructing_; }
    void endConstruction(Object* root);
    void endConstruction(const std::vector<Object*>& roots);

    // Systems, created on first use.
    template <class T> T& system() {
        if (T* t = findSystem<T>()) return *t;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        addSystem(std::move(owned));
        return ref;
    }
    // The first system that is a T, or nullptr. What a lookup found (or that none is there) is
    // remembered per type until the next system is added: scripts look systems up many times a
    // frame, and the walk casts to every system in turn.
    template <class T> T* findSystem() const {
        const size_t slot = systemSlot<T>();
        if (slot < systemLookups_.size() && systemLookups_[slot].known)
            return static_cast<T*>(systemLookups_[slot].system);
        T* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        rememberSystem(slot, found);
        return found;
    }
    void addSystem(std::unique_ptr<System> s);

    // The watched objects (Object::watchPose) whose world pose changed since the last call, each
    // once, in the order they first changed. Replaces the contents of `out`.
    void takeMovedObjects(std::vector<Object*>& out);
    // Changes whenever any object's pose or activity changes (shown, hidden, re-parented): a system
    // that keeps copies of poses has nothing to bring up to date while it stays the same.
    uint64_t sceneChanges() const { return poseChanges_ + activityVersion_; }
    // Changes whenever an object is shown, hidden or moved to another parent.
    uint64_t activityChanges() const { return activityVersion_; }

    // Scheduled calls and routines (used through Component::invoke and startRoutine).
    void schedule(Component& target, std::string_view method, float delaySeconds);
    void startRoutine(Component& owner, Routine routine);
    size_t pendingCalls() const { return calls_.size(); }
    size_t runningRoutines() const { return routines_.size(); }

private:
    friend class Object;
    friend class Component;

    // The systems as a phase begins. A system made during a phase (a scene load in endOfFrame enables
    // components that ask for theirs; a UI handler in frameBegin starts the first sound) joins from
    // the next phase on, and the phase's walk is not disturbed by the insertion.
    const std::vector<System*>& systemSnapshot();
    void registerComponent(Component* c);
    void queueDestroy(Object* o);
    void queueDestroy(Component* c);
    void runStarts();
    void runPhysicsSteps();
    void runFrameCallbacks();
    void runScheduled();
    void flushDestroyed();
    void deleteObject(Object* o);
    void deleteObjects(const std::vector<Object*>& tops);
    Object* copyTree(const Object& src, Object* parent,
                     std::vector<std::pair<const HandleTarget*, HandleTarget*>>& map);

    struct ScheduledCall {
        Ref<Component> target;
        std::string method;
        double due;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
        double resumeAt;
        WaitKind kind;
        uint64_t startedFrame;
    };
    void setWait(RoutineEntry& e);

    Time time_;
    double accumulator_ = 0.0;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Object*> roots_;
    // Renewed whenever an object is shown, hidden or moved to another parent: an object's
    // remembered activeInHierarchy holds while this is unchanged.
    uint64_t activityVersion_ = 1;
    uint64_t poseChanges_ = 0; // objects whose world pose changed, counted every time
    std::vector<Component*> components_;
    // Subsets of components_ in its order, so a frame visits only those with something to do:
    // the ones not started yet, those with an onFrame and those with an onPhysicsStep of their own.
    std::vector<Component*> unstarted_;
    std::vector<Component*> framers_;
    std::vector<Component*> steppers_;
    // What decides whether a component can start: unchanged since the last look at unstarted_,
    // none of them can (activityVersion_ + enableChanges_ + registrations_ only grow).
    uint64_t enableChanges_ = 0;
    uint64_t registrations_ = 0;
    uint64_t startsCheckedAt_ = 0;
    std::vector<std::unique_ptr<System>> systems_;
    // Lookups by type: a slot per system type asked for, filled on its first lookup.
    struct SystemLookup {
        System* system = nullptr;
        bool known = false;
    };
    mutable std::vector<SystemLookup> systemLookups_;
    bool systemsGoing_ = false; // the world is being destroyed: nothing is remembered
    static size_t nextSystemSlot();
    template <class T> static size_t systemSlot() {
        static const size_t slot = nextSystemSlot();
        return slot;
    }
    void rememberSystem(size_t slot, System* found) const;
    std::vector<System*> phaseSystems_; // reused by every phase
    // Handles, not pointers: an entry whose target went already (with its object or parent) is
    // empty by the time the queue is flushed and is skipped.
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<ScheduledCall> calls_;
    std::vector<RoutineEntry> routines_;
    std::vector<ScheduledCall> dueCalls_; // reused each frame
    int constructing_ = 0;
    bool inFrame_ = false;
    std::vector<Object*> movedObjects_; // watched objects whose pose changed
};

} // namespace engine
