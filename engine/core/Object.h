#pragma once
// An object of the scene tree: name, active flag, parent, ordered children, a local pose and the
// components it owns. World poses are derived from the parents and cached until a pose changes.
#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class Object final : public HandleTarget {
public:
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Hierarchy.
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Re-parents this object; by default its world pose stays where it is. nullptr: top level.
    void setParent(Object* parent, bool keepWorldPose = true);
    // A descendant by path of names ("Model/Wing_L"); nullptr when there is none.
    Object* find(std::string_view path) const;
    // The first descendant (depth first) with this name.
    Object* findDescendant(std::string_view name) const;
    bool isDescendantOf(const Object* ancestor) const;
    // "Root/Child/Grandchild", for messages.
    std::string path() const;

    // Showing and hiding: an object is active in the hierarchy when it and all its parents are.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    void setLocalPose(const Vector3& p, const Quaternion& q);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    // The world scale, ignoring any shear that rotated, non-uniformly scaled parents would give.
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setPose(const Vector3& p, const Quaternion& q);
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;
    Vector3 transformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(const Vector3& world) const { return rotation().inverse() * world; }
    // Changes whenever the world pose of this object may have changed (its own or a parent's move).
    uint32_t poseVersion() const { return poseVersion_; }
    // While watched (a count: every watcher adds one), each change of the world pose queues this
    // object once with its world (World::takeMovedObjects), so a system that keeps copies of many
    // poses learns of the few that moved without looking at all of them.
    void watchPose() { ++poseWatchers_; }
    void unwatchPose() { poseWatchers_ -= poseWatchers_ > 0 ? 1 : 0; }

    // Components.
    template <class T, class... Args> T* add(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T> T* get() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    // On this object or a descendant, depth first.
    template <class T> T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = get<T>()) return t;
        for (Object* c : children_)
            if (T* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (Object* c : children_)
            c->getAllInChildren<T>(out, includeInactive);
    }
    template <class T> T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // A number no other object has had, renewed whenever a component is added here. Removal
    // shortens components(), so a cache of what an object's components are stays valid while
    // both this number and their count are unchanged.
    uint64_t componentsVersion() const { return componentsVersion_; }

    // Removes this object and its children at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    // Keeps this top-level object when another scene is loaded.
    void keepAcrossLoads() { keepAcrossLoads_ = true; }
    bool keepsAcrossLoads() const { return keepAcrossLoads_; }

private:
    friend class World;
    Object(World& world, std::string name);
    void markPoseDirty();
    void updateWorldPose() const;
    void notifyActivity();

    World* world_;
    std::string name_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    // activeInHierarchy as last worked out, and the world's activity version it holds for.
    mutable bool activeInHierarchy_ = false;
    mutable uint64_t activitySeen_ = 0;
    bool destroyed_ = false;
    bool keepAcrossLoads_ = false;
    bool doomed_ = false; // being deleted now

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool worldDirty_ = true;
    uint32_t poseVersion_ = 1;
    uint64_t componentsVersion_;
    uint32_t poseWatchers_ = 0;
    bool poseQueued_ = false;
};

template <class T> T* Component::get() const {
    return object_ ? object_->get<T>() : nullptr;
}

} // namespace engine
