/*
 * Handles a component's enabling, its calls by name and its removal, passing scheduling, routines
 * and destruction on to its object's world. Calls by name run describe() with a visitor that picks
 * out the method. Whatever goes through world() needs the component to be attached to an object
 * first.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/TypeRegistry.h"

#include <mutex>
#include <set>
#include <string>

namespace engine {

Component::~Component() = default;

World& Component::world() const {
    return object_->world();
}
const Time& Component::time() const {
    return object_->world().time();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) ++object_->world().enableChanges_;
    // During construction the flag changes but no callback runs; wasActive_ keeps its old value,
    // so the difference can still be seen later.
    if (!object_ || object_->world().constructing_ > 0) return;
    bool now = isActiveAndEnabled();
    if (now != wasActive_) {
        // Updated before the callback, so a nested setEnabled compares against the new state.
        // Enabling a component on an inactive object changes nothing here and calls nothing.
        wasActive_ = now;
        now ? onEnable() : onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

std::string_view Component::typeName() const {
    return TypeRegistry::instance().nameOf(*this);
}

void Component::invoke(std::string_view name, float delaySeconds) {
    world().schedule(*this, name, delaySeconds);
}

namespace {
class MethodCaller final : public Fields {
public:
    MethodCaller(std::string_view name, bool run) : name_(name), run_(run) {}
    bool wantsMethods() const override { return true; }
    bool found = false;

protected:
    void visit(std::string_view, const FieldRef&) override {}
    void onMethod(std::string_view name, MethodRef&& m) override {
        // Only the first match with a callable call0 counts; later ones of the same name are
        // passed over.
        if (found || name != name_ || !m.call0) return;
        found = true;
        if (run_) m.call0();
    }

private:
    std::string_view name_;
    bool run_;
};
} // namespace

bool Component::tryCall(std::string_view name) {
    MethodCaller caller(name, true);
    describe(caller);
    return caller.found;
}

bool Component::call(std::string_view name) {
    if (tryCall(name)) return true;
    // One line per type and method name: a miss made every frame would otherwise flood the log.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    // The line break keeps the pairs "ab", "c" and "a", "bc" from sharing a key.
    std::string key = std::string(typeName()) + '\n' + std::string(name);
    {
        // The lock ends with this block, before the log line is written, so a log sink that itself
        // misses a call cannot deadlock here.
        std::lock_guard lock(mutex);
        if (!reported.insert(std::move(key)).second) return false;
    }
    Log::write("call: ", typeName(), " has no method '", name, "'");
    return false;
}

bool Component::hasMethod(std::string_view name) {
    MethodCaller finder(name, false);
    describe(finder);
    return finder.found;
}

void Component::startRoutine(Routine routine) {
    world().startRoutine(*this, std::move(routine));
}

void Component::destroy() {
    if (destroyed_ || !object_) return;
    world().queueDestroy(this);
}

} // namespace engine
