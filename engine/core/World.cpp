#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldCopy.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Frame times are floats summed into a double clock: a wait of 0.1 s after five 0.02 s frames must
// be over, not a hair short of it.
constexpr double kTimeSlack = 1e-6;
} // namespace

World::World() {
    owned_.reserve(256);
    components_.reserve(512);
}

World::~World() {
    // Objects go first, while the systems they unregister from still exist.
    if (!roots_.empty()) deleteObjects(std::vector<Object*>(roots_));
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    systemsGoing_ = true;
    systemLookups_.clear();
    systems_.clear();
}

// One frame, in this order (the game's timing rules depend on it):
//  1. Systems' frameBegin: platform events, input state, UI pointer events and their handlers.
//  2. onStart of every component that is active and enabled and has not started yet (also those
//     made by another start in this phase).
//  3. Physics steps: deltaTime x timeScale accumulates; for each whole fixed step (at most
//     Time::kMaxStepsPerFrame; time beyond them is dropped) every active component's onPhysicsStep,
//     then the systems' simulate (one physics step, then that step's collision and trigger reports).
//  4. onFrame of every active, started component.
//  5. Systems' animate with the scaled frame time (animators: transitions, hooks, events, curves).
//  6. Scheduled calls and routines whose wait is over; none while the time scale is 0 (real-time
//     waits excepted). A call or routine made during this phase waits for the next frame.
//  7. Destroyed objects and components go (their handles empty now); the systems' endOfFrame
//     (a requested scene load happens here).
//  8. Systems' render.
// Passes iterate over the components that existed when the pass began; components added during a
// pass join the next one, and destroyed ones are skipped until they are removed in phase 7.
void World::frame(float realDelta) {
    ZV_ASSERT(!inFrame_, "World::frame was called inside a frame of the same world");
    // Cleared however the frame ends, also by an exception out of a callback.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
        InFrame(const InFrame&) = delete;
        InFrame& operator=(const InFrame&) = delete;
    } inFrame(inFrame_);
    realDelta = std::max(0.0f, realDelta);
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.unscaledTime += realDelta;
    ++time_.frameCount;

    for (System* s : systemSnapshot())
        s->frameBegin(*this);
    runStarts();
    runPhysicsSteps();
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    runFrameCallbacks();
    for (System* s : systemSnapshot())
        s->animate(*this, time_.deltaTime);
    runScheduled();
    flushDestroyed();
    for (System* s : systemSnapshot())
        s->endOfFrame(*this);
    for (System* s : systemSnapshot())
        s->render(*this);
}

void World::runStarts() {
    // Nothing was shown, enabled or added since the last pass: nothing can start.
    const uint64_t checked = activityVersion_ + enableChanges_ + registrations_;
    if (checked == startsCheckedAt_) return;
    // Taken before the pass: what the onStarts change is looked at again in the next frame.
    startsCheckedAt_ = checked;
    // Components added by an onStart are reached in the same pass, as they join the list's end.
    bool any = false;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        any = true;
        c->onStart();
    }
    if (any) std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

void World::runPhysicsSteps() {
    const double step = time_.fixedDeltaTime;
    if (time_.timeScale <= 0.0f || step <= 0.0) return;
    accumulator_ += static_cast<double>(time_.unscaledDeltaTime) * time_.timeScale;
    int steps = static_cast<int>(std::floor(accumulator_ / step + 1e-9));
    accumulator_ -= steps * step;
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    steps = std::min(steps, Time::kMaxStepsPerFrame);
    time_.deltaTime = time_.fixedDeltaTime;
    for (int s = 0; s < steps; ++s) {
        const size_t n = steppers_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = steppers_[i];
            if (c->started_ && c->isActiveAndEnabled()) c->onPhysicsStep();
        }
        for (System* sys : systemSnapshot())
            sys->simulate(*this, time_.fixedDeltaTime);
        ++time_.stepCount;
    }
}

void World::runFrameCallbacks() {
    const size_t n = framers_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = framers_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->onFrame();
    }
}

void World::setWait(RoutineEntry& e) {
    auto& p = e.handle.promise();
    e.kind = p.waitKind;
    switch (p.waitKind) {
    case WaitKind::NextFrame:
        e.resumeAt = 0;
        break;
    case WaitKind::GameTime:
        e.resumeAt = time_.time + p.waitSeconds;
        break;
    case WaitKind::RealTime:
        e.resumeAt = time_.unscaledTime + p.waitSeconds;
        break;
    }
    e.startedFrame = time_.frameCount;
}

void World::runScheduled() {
    const bool gameTimeRuns = time_.timeScale > 0.0f;
    if (gameTimeRuns && !calls_.empty()) {
        // Calls made by these calls land in calls_ and wait for a later frame.
        dueCalls_.clear();
        auto due = std::stable_partition(calls_.begin(), calls_.end(), [&](const ScheduledCall& c) {
            return c.due > time_.time + kTimeSlack;
        });
        std::move(due, calls_.end(), std::back_inserter(dueCalls_));
        calls_.erase(due, calls_.end());
        for (ScheduledCall& c : dueCalls_) {
            Component* target = c.target.get();
            if (!target || target->isDestroyed()) continue;
            // Reported here in the scheduled call's own words, every time one finds nothing.
            if (!target->tryCall(c.method))
                Log::write("scheduled call: ", target->typeName(), " has no method '", c.method, "'");
        }
    }
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        Component* owner = e.owner.get();
        if (!owner || owner->isDestroyed()) {
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        if (!owner->object()->activeInHierarchy()) continue;
        bool ready = false;
        switch (e.kind) {
        case WaitKind::NextFrame:
            ready = gameTimeRuns && e.startedFrame < time_.frameCount;
            break;
        case WaitKind::GameTime:
            ready =
                gameTimeRuns && time_.time + kTimeSlack >= e.resumeAt && e.startedFrame < time_.frameCount;
            break;
        case WaitKind::RealTime:
            ready = time_.unscaledTime + kTimeSlack >= e.resumeAt && e.startedFrame < time_.frameCount;
            break;
        }
        if (!ready) continue;
        Routine::Handle h = e.handle;
        h.resume();
        // resume() may have started other routines and grown the list: look the entry up again.
        RoutineEntry& again = routines_[i];
        if (h.done()) {
            h.destroy();
            again.handle = {};
        } else {
            setWait(again);
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void World::schedule(Component& target, std::string_view method, float delaySeconds) {
    calls_.push_back(
        {Ref<Component>(&target), std::string(method), time_.time + std::max(0.0f, delaySeconds)});
}

void World::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    RoutineEntry e{Ref<Component>(&owner), h, 0.0, WaitKind::NextFrame, 0};
    setWait(e);
    routines_.push_back(e);
}

Object* World::create(std::string name, Object* parent) {
    owned_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object* o = owned_.back().get();
    o->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(o);
    return o;
}

Object* World::copyTree(const Object& src, Object* parent, RemapTable& map) {
    Object* o = create(src.name_, parent);
    o->active_ = src.active_;
    ++activityVersion_;
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->localScale_ = src.localScale_;
    map.emplace_back(&src, o);
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        Component* copy = o->addComponent(c->createEmpty());
        copy->enabled_ = c->enabled_;
        map.emplace_back(c.get(), copy);
    }
    for (Object* child : src.children_)
        if (!child->destroyed_) copyTree(*child, o, map);
    return o;
}

Object* World::instantiate(const Object& original, Object* parent) {
    beginConstruction();
    RemapTable map;
    Object* copy = copyTree(original, parent, map);
    for (auto& [from, to] : map) {
        auto* src = dynamic_cast<const Component*>(from);
        if (!src) continue;
        auto* dst = static_cast<Component*>(to);
        FieldCopy::copyFields(const_cast<Component&>(*src), *dst);
    }
    for (auto& [from, to] : map)
        if (auto* dst = dynamic_cast<Component*>(to)) FieldCopy::remapReferences(*dst, map);
    if (!parent) {
        // A top-level copy sits where the original sits in the world.
        copy->setPose(original.position(), original.rotation());
        copy->localScale_ = original.lossyScale();
    }
    endConstruction(copy);
    return copy;
}

Object* World::instantiate(const Object& original, const Vector3& position, const Quaternion& rotation,
                           Object* parent) {
    beginConstruction();
    Object* copy = instantiate(original, parent);
    copy->setPose(position, rotation);
    endConstruction(copy);
    return copy;
}

void World::endConstruction(Object* root) {
    if (--constructing_ == 0 && root) root->notifyActivity();
}

void World::endConstruction(const std::vector<Object*>& roots) {
    if (--constructing_ == 0)
        for (Object* r : roots)
            r->notifyActivity();
}

Object* World::findObject(std::string_view name) const {
    for (Object* r : roots_) {
        if (r->destroyed_) continue;
        if (r->name_ == name) return r;
        if (Object* d = r->findDescendant(name)) return d;
    }
    return nullptr;
}

const std::vector<System*>& World::systemSnapshot() {
    phaseSystems_.clear();
    for (auto& s : systems_)
        phaseSystems_.push_back(s.get());
    return phaseSystems_;
}

void World::takeMovedObjects(std::vector<Object*>& out) {
    out.clear();
    out.swap(movedObjects_);
    for (Object* o : out)
        o->poseQueued_ = false;
}

size_t World::nextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void World::rememberSystem(size_t slot, System* found) const {
    if (systemsGoing_) return;
    if (slot >= systemLookups_.size()) systemLookups_.resize(slot + 1);
    systemLookups_[slot] = {found, true};
}

void World::addSystem(std::unique_ptr<System> s) {
    // A new system may be the first of its kind for a type looked up before.
    systemLookups_.clear();
    systems_.push_back(std::move(s));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void World::registerComponent(Component* c) {
    ++registrations_;
    components_.push_back(c);
    if (!c->started_) unstarted_.push_back(c);
    if (c->runsFrames_) framers_.push_back(c);
    if (c->stepsPhysics_) steppers_.push_back(c);
}

void World::queueDestroy(Object* o) {
    // Mark the whole subtree first, then let its components see that they are disabled.
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        x->destroyed_ = true;
        for (auto& c : x->components_)
            c->destroyed_ = true;
        for (Object* ch : x->children_)
            stack.push_back(ch);
    }
    o->notifyActivity();
    destroyQueue_.emplace_back(o);
}

void World::queueDestroy(Component* c) {
    c->destroyed_ = true;
    if (c->wasActive_) {
        c->wasActive_ = false;
        c->onDisable();
    }
    componentDestroyQueue_.emplace_back(c);
}

void World::deleteObject(Object* o) {
    deleteObjects({o});
}

void World::deleteObjects(const std::vector<Object*>& tops) {
    std::vector<Object*> all;
    for (Object* top : tops) {
        size_t first = all.size();
        all.push_back(top);
        for (size_t i = first; i < all.size(); ++i)
            for (Object* ch : all[i]->children_)
                all.push_back(ch);
    }
    for (Object* x : all) {
        x->destroyed_ = true;
        x->doomed_ = true;
        for (auto& c : x->components_) {
            c->destroyed_ = true;
            if (c->wasActive_) {
                c->wasActive_ = false;
                c->onDisable();
            }
        }
    }
    for (Object* x : all)
        for (auto& c : x->components_)
            c->onDestroy();
    // Each list the tops leave is walked once, however many of them leave it (a whole scene at once).
    bool fromRoots = false;
    std::vector<Object*> parents;
    for (Object* top : tops) {
        if (top->parent_)
            parents.push_back(top->parent_);
        else
            fromRoots = true;
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    auto doomed = [](const Object* o) { return o->doomed_; };
    [[maybe_unused]] size_t left = 0;
    for (Object* p : parents)
        left += std::erase_if(p->children_, doomed);
    if (fromRoots) left += std::erase_if(roots_, doomed);
    ZV_ASSERT(left == tops.size(), "a destroyed object is missing from its parent's list of children");
    for (auto* list : {&components_, &unstarted_, &framers_, &steppers_})
        std::erase_if(*list, [](Component* c) { return c->object_->doomed_; });
    std::erase_if(movedObjects_, [](Object* o) { return o->doomed_; });
    std::erase_if(owned_, [](const std::unique_ptr<Object>& p) { return p->doomed_; });
}

void World::flushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Object>> queued;
        queued.swap(destroyQueue_);
        // In the order they were destroyed; a queued object whose parent is queued too goes with its
        // parent.
        std::vector<Object*> objects;
        objects.reserve(queued.size());
        for (const Ref<Object>& ref : queued) {
            Object* o = ref.get();
            if (!o || o->doomed_) continue;
            bool withParent = false;
            for (Object* p = o->parent_; p && !withParent; p = p->parent_)
                withParent = p->destroyed_;
            if (withParent) continue;
            o->doomed_ = true; // taken once, even when queued twice
            objects.push_back(o);
        }
        if (!objects.empty()) deleteObjects(objects);
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (const Ref<Component>& ref : comps) {
            // Empty when the component went with its object.
            Component* c = ref.get();
            if (!c) continue;
            c->onDestroy();
            Object* o = c->object_;
            for (auto* list : {&components_, &unstarted_, &framers_, &steppers_})
                std::erase(*list, c);
            std::erase_if(o->components_, [c](const auto& p) { return p.get() == c; });
        }
    }
}

} // namespace engine
