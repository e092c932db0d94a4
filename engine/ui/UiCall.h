#pragma once
// A UI event's handler as scene data names it: a method, by name, of a target component. When the
// target itself has no such method, the other components of its object are asked in order, so the
// target may also be given as an object ({"ref": ID}). A handler of a value-changed event may take
// the new value (a bool for toggles, a float for sliders) or nothing.
//
// A handler that cannot be found is reported once, naming the control and the method.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine {

class Fields;

struct UiCall {
    UiCall() = default;
    UiCall(Ref<Component> target_, std::string method_) : target(target_), method(std::move(method_)) {}

    Ref<Component> target;
    std::string method;

    void describe(Fields& f);

    // Each returns false when the handler was not found (or the target is gone).
    bool invoke(const Component& source);
    bool invoke(const Component& source, bool value);
    bool invoke(const Component& source, float value);

    // What keeps this handler from being called: "" when the target or another component of its
    // object has the method, else the reason. The authoring check asks before anyone clicks.
    std::string whyUnbound() const;

    // Every call of an event in list order.
    static void invokeAll(std::vector<UiCall>& calls, const Component& source);
    static void invokeAll(std::vector<UiCall>& calls, const Component& source, bool value);
    static void invokeAll(std::vector<UiCall>& calls, const Component& source, float value);

private:
    enum class Arg { None, Bool, Float };
    // The named target first, then its object's other components in order.
    std::vector<Component*> candidates() const;
    bool dispatch(const Component& source, Arg kind, bool b, float f);
    bool reported_ = false;
};

} // namespace engine
