/*
 * Keeps parent links, world poses and activity callbacks of the scene tree consistent. A change of
 * local pose or parent marks the whole subtree dirty, and the next query of a world pose
 * recomputes it, refreshing dirty ancestors first. A change of active flag or parent raises a
 * version counter in the world, which makes cached activity answers stale, and then walks the
 * subtree to call the components whose state flipped. The world also holds the top-level list and
 * the queue of moved objects, and takes the requests to destroy.
 */
#include "engine/core/Object.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
// One counter serves every object, so a cache keyed on the number cannot mistake one object for
// another, even one created later at the same address.
uint64_t newComponentsVersion() {
    static uint64_t last = 0;
    return ++last;
}
} // namespace

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), componentsVersion_(newComponentsVersion()) {}

Object::~Object() = default;

void Object::setParent(Object* parent, bool keepWorldPose) {
    // Hanging an object below itself or its own descendant would close a loop that the walks up
    // and down the tree never leave, so such a request is ignored.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    // The world pose must be read before the links change, because it is derived from the old
    // parent.
    Vector3 p = position();
    Quaternion q = rotation();
    Vector3 s = lossyScale();
    auto& fromList = parent_ ? parent_->children_ : world_->roots_;
    auto listed = std::find(fromList.begin(), fromList.end(), this);
    ZV_ASSERT(listed != fromList.end(), "an object is missing from its parent's list of children");
    fromList.erase(listed);
    parent_ = parent;
    ++world_->activityVersion_;
    (parent_ ? parent_->children_ : world_->roots_).push_back(this);
    if (keepWorldPose) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 gives local scale 3. Where the parent's scale is
        // 0 no local value can restore the world scale, so it is stored undivided.
        localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                       ps.z != 0 ? s.z / ps.z : s.z};
        markPoseDirty();
        setPose(p, q);
    } else {
        markPoseDirty();
    }
    notifyActivity();
}

Object* Object::find(std::string_view path) const {
    const Object* at = this;
    // An empty path gives this object itself. Each level takes the first live child of that name
    // and never goes back: "A/B" fails if the first A has no B, even when a second A has one.
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : at->children_)
            if (c->name_ == part && !c->destroyed_) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

Object* Object::findDescendant(std::string_view name) const {
    for (Object* c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c;
        if (Object* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool Object::isDescendantOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::activeInHierarchy() const {
    // Asked for every component several times a frame: worked out once per change of activity.
    if (activitySeen_ == world_->activityVersion_) return activeInHierarchy_;
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
    activitySeen_ = world_->activityVersion_;
    return activeInHierarchy_;
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // The version must rise before notifyActivity, or activeInHierarchy would go on returning the
    // answer cached for the old state.
    ++world_->activityVersion_;
    notifyActivity();
}

void Object::notifyActivity() {
    // During construction wasActive_ is left alone too, so a later call still sees the difference
    // and makes the callback.
    if (world_->constructing_ > 0) return;
    // Indexed loops, because a callback may add components or children, and a growing vector
    // invalidates iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        bool now = c->isActiveAndEnabled();
        if (now != c->wasActive_) {
            // Recorded before the callback, so that a nested notification does not repeat it.
            c->wasActive_ = now;
            now ? c->onEnable() : c->onDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->notifyActivity();
}

// Does not stop at objects already dirty: poseVersion_ has to rise for every move, and watched
// descendants have to be queued.
void Object::markPoseDirty() {
    ++poseVersion_;
    ++world_->poseChanges_;
    worldDirty_ = true;
    if (poseWatchers_ > 0 && !poseQueued_) {
        poseQueued_ = true;
        world_->movedObjects_.push_back(this);
    }
    for (Object* c : children_)
        c->markPoseDirty();
}

// Testing only this object's flag is enough: parents are refreshed before their children and
// dirtied together with them, so a clean object has clean ancestors.
void Object::updateWorldPose() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->updateWorldPose();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::scale(parent_->worldScale_, localScale_);
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * Vector3::scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
}

void Object::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    markPoseDirty();
}
void Object::setLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    markPoseDirty();
}
void Object::setLocalScale(const Vector3& s) {
    localScale_ = s;
    markPoseDirty();
}
void Object::setLocalPose(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    markPoseDirty();
}

Vector3 Object::position() const {
    updateWorldPose();
    return worldPosition_;
}
Quaternion Object::rotation() const {
    updateWorldPose();
    return worldRotation_;
}
Vector3 Object::lossyScale() const {
    updateWorldPose();
    return worldScale_;
}

Vector3 Object::inverseTransformPoint(const Vector3& world) const {
    updateWorldPose();
    // Undoes transformPoint in reverse order: offset, rotation, scale. With position x 10, no
    // rotation and scale 2, world x 14 becomes local x 2.
    Vector3 local = worldRotation_.inverse() * (world - worldPosition_);
    const Vector3& s = worldScale_;
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Vector3 Object::transformPoint(const Vector3& local) const {
    updateWorldPose();
    return worldPosition_ + worldRotation_ * Vector3::scale(worldScale_, local);
}

void Object::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Object::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Object::setPose(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = (parent_->rotation().inverse() * q).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.normalized();
    }
    markPoseDirty();
}

Component* Object::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    componentsVersion_ = newComponentsVersion();
    // The owner and the registration are in place before onEnable, so the callback can already use
    // them.
    world_->registerComponent(raw);
    if (world_->constructing_ == 0 && raw->isActiveAndEnabled()) {
        raw->wasActive_ = true;
        raw->onEnable();
    }
    return raw;
}

void Object::destroy() {
    if (destroyed_) return;
    world_->queueDestroy(this);
}

} // namespace engine
