/*
 * Resolves a handler by name at the moment it is called and runs it with the event's value or
 * without one. The lookup passes a MethodFinder to each candidate component's describe(), which
 * reports its methods to it; nothing is cached, so a changed target or method name counts from the
 * next call. The invoke overloads only pack their argument for dispatch, which does the search,
 * the choice of signature and the one-time report. whyUnbound walks the same candidates without
 * calling anything.
 */
#include "engine/ui/UiCall.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace engine {

namespace {

// Finds one method by name in a component's description.
class MethodFinder final : public Fields {
public:
    explicit MethodFinder(std::string_view name) : name_(name) {}
    bool wantsMethods() const override { return true; }
    bool found = false;
    MethodRef method;

protected:
    // Fields reported along the way are ignored; only methods matter here.
    void visit(std::string_view, const FieldRef&) override {}
    void onMethod(std::string_view name, MethodRef&& m) override {
        // The first method of that name wins, and later ones in the same component are passed
        // over.
        if (found || name != name_) return;
        found = true;
        method = std::move(m);
    }

private:
    std::string_view name_;
};

} // namespace

void UiCall::describe(Fields& f) {
    f.field("target", target);
    f.field("method", method);
    // The lambda keeps a pointer to this UiCall, so it may run only while the UiCall exists at the
    // same address.
    if (f.wantsBindings()) f.binding("UI handler", method, [this] { return whyUnbound(); });
}

std::vector<Component*> UiCall::candidates() const {
    Component* first = target.get();
    std::vector<Component*> all;
    // An empty list means that the target is gone or sits on no object; whyUnbound reports both as
    // having no target.
    if (!first || !first->object()) return all;
    all.push_back(first);
    // The target is already at the front, so it is skipped here to keep it from being asked twice.
    for (const auto& c : first->object()->components())
        if (c.get() != first && !c->isDestroyed()) all.push_back(c.get());
    return all;
}

std::string UiCall::whyUnbound() const {
    const std::vector<Component*> all = candidates();
    if (all.empty()) return "the handler has no target";
    if (method.empty()) return "the handler names no method";
    for (Component* c : all) {
        MethodFinder finder(method);
        c->describe(finder);
        if (finder.found) return "";
    }
    return "no method '" + method + "' on '" + all.front()->object()->path() + "'";
}

bool UiCall::invoke(const Component& source) {
    return dispatch(source, Arg::None, false, 0.0f);
}
bool UiCall::invoke(const Component& source, bool value) {
    return dispatch(source, Arg::Bool, value, 0.0f);
}
bool UiCall::invoke(const Component& source, float value) {
    return dispatch(source, Arg::Float, false, value);
}

// Tries the candidates in order and stops at the first one it can call, so at most one method runs
// per event.
bool UiCall::dispatch(const Component& source, Arg kind, bool b, float f) {
    Component* first = target.get();
    for (Component* c : candidates()) {
        MethodFinder finder(method);
        c->describe(finder);
        if (!finder.found) continue;
        MethodRef& m = finder.method;
        // The form that takes the event's value is preferred, then the one without an argument.
        // For a bool event, a component whose method takes only a float is skipped, and the next
        // component with that name gets its turn.
        if (kind == Arg::Bool && m.callBool)
            m.callBool(b);
        else if (kind == Arg::Float && m.callFloat)
            m.callFloat(f);
        else if (m.call0)
            m.call0();
        else
            continue; // same name, but takes a value this event does not give
        return true;
    }
    // The flag belongs to this handler and is not cleared by a later success, so a control used
    // every frame does not flood the log.
    if (!reported_) {
        reported_ = true;
        const std::string where = source.object() ? source.object()->path() : std::string("?");
        if (!first)
            Log::write("UI: '", where, "' (", source.typeName(), "): handler '", method, "' has no target");
        else
            Log::write("UI: '", where, "' (", source.typeName(), "): no method '", method, "' on '",
                       first->object() ? first->object()->path() : std::string("?"), "'");
    }
    return false;
}

// Results are ignored, so a handler that cannot be found does not stop those after it. The loop
// walks the list itself, so handlers must not add or remove entries while it runs.
void UiCall::invokeAll(std::vector<UiCall>& calls, const Component& source) {
    for (UiCall& c : calls)
        c.invoke(source);
}
void UiCall::invokeAll(std::vector<UiCall>& calls, const Component& source, bool value) {
    for (UiCall& c : calls)
        c.invoke(source, value);
}
void UiCall::invokeAll(std::vector<UiCall>& calls, const Component& source, float value) {
    for (UiCall& c : calls)
        c.invoke(source, value);
}

} // namespace engine
