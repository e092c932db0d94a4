/*
 * Lists an animator controller's data field by field for reflection, then turns the names in that
 * data into indices and enum values. The describe methods cover just the authored fields; loaded()
 * runs on the filled structures and derives the rest from them through a Checker, which looks
 * names up with parameterIndex and stateIndex. Both lookups take the first match, so loaded() also
 * uses them to find duplicates. The first fault throws and ends the pass, leaving whatever was
 * resolved before it in place.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/asset/SceneError.h"
#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimatorController::Parameter::describe(Fields& f) {
    f.field("name", name);
    f.field("value", value);
}

void AnimatorController::FloatKey::describe(Fields& f) {
    f.field("t", t);
    f.field("v", v);
}

void AnimatorController::VectorKey::describe(Fields& f) {
    f.field("t", t);
    f.field("v", v);
}

// The mode enum is left out because loaded() derives it from the interpolation text; the other
// describe methods omit their resolved indices and enums likewise.
void AnimatorController::Track::describe(Fields& f) {
    f.field("target", target);
    f.field("rotation", rotation);
    f.field("position", position);
    f.field("interpolation", interpolation);
}

void AnimatorController::ParameterCurve::describe(Fields& f) {
    f.field("parameter", parameter);
    f.field("keys", keys);
    f.field("interpolation", interpolation);
}

void AnimatorController::Event::describe(Fields& f) {
    f.field("time", time);
    f.field("method", method);
}

void AnimatorController::Condition::describe(Fields& f) {
    f.field("parameter", parameter);
    f.field("mode", mode);
    f.field("threshold", threshold);
}

void AnimatorController::Transition::describe(Fields& f) {
    f.field("to", to);
    f.field("conditions", conditions);
    f.field("exitTime", exitTime);
    f.field("duration", duration);
}

void AnimatorController::State::describe(Fields& f) {
    f.field("name", name);
    f.field("length", length);
    f.field("loop", loop);
    f.field("speed", speed);
    f.field("speedParameter", speedParameter);
    f.field("tracks", tracks);
    f.field("curves", curves);
    f.field("events", events);
    f.field("hooks", hooks);
    f.field("transitions", transitions);
}

void AnimatorController::Layer::describe(Fields& f) {
    f.field("name", name);
    f.field("entry", entry);
    f.field("states", states);
    f.field("anyState", anyState);
}

void AnimatorController::describe(Fields& f) {
    f.field("parameters", parameters);
    f.field("layers", layers);
}

// Linear scan with an exact, case-sensitive match; -1 means not found. The index is a position in
// the parameters vector, so reordering or erasing entries after loaded() makes the stored indices
// stale.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(int layer, std::string_view name) const {
    // The range test comes before the cast to size_t, which would turn a negative layer into a
    // huge index.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Collects the place of a fault ("layer 'Wings', state 'Flap', track 'Wing_L'") for the message.
class Checker {
public:
    Checker(const AnimatorController& c) : c_(c) {}

    // Being noreturn lets interpolation() end in a call to it without a return value, and lets
    // callers use a looked-up index straight after the test.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        std::string name = c_.path().empty() ? std::string("animator controller") : c_.path();
        throw SceneError(name + ": " + where + ": " + what);
    }

    int parameter(const std::string& where, const std::string& name) const {
        int i = c_.parameterIndex(name);
        if (i < 0) fail(where, "no parameter named '" + name + "'");
        return i;
    }

    AnimatorController::Interpolation interpolation(const std::string& where, const std::string& name) const {
        if (name == "smooth") return AnimatorController::Interpolation::Smooth;
        if (name == "linear") return AnimatorController::Interpolation::Linear;
        if (name == "step") return AnimatorController::Interpolation::Step;
        fail(where, "interpolation '" + name + "' is none of \"smooth\", \"linear\", \"step\"");
    }

    // Accepts an empty list and equal neighbouring times. Times 0, 0.5, 0.5, 1 pass and make a
    // jump: sampling at 0.5 steps past both equal keys and starts from the later one, so it never
    // divides by a zero span.
    template <class Key> void keys(const std::string& where, const std::vector<Key>& keys) const {
        float previous = 0.0f;
        for (const Key& k : keys) {
            // Written as a negated range so that NaN, which fails both comparisons, is rejected
            // too.
            if (!(k.t >= 0.0f && k.t <= 1.0f))
                fail(where, "key time " + std::to_string(k.t) + " is outside 0 to 1");
            if (k.t < previous) fail(where, "key times must not decrease");
            previous = k.t;
        }
    }

    // Resolves the list in place. Targets are looked up in the given layer alone, so a transition
    // cannot lead into another layer. An empty condition list is accepted.
    void transitions(const std::string& where, int layer,
                     std::vector<AnimatorController::Transition>& list) const {
        for (size_t i = 0; i < list.size(); ++i) {
            auto& t = list[i];
            // Transitions are counted from 1 in messages, as they usually have no name of their
            // own.
            const std::string at = where + ", transition " + std::to_string(i + 1);
            t.targetIndex = c_.stateIndex(layer, t.to);
            if (t.targetIndex < 0) fail(at, "no state named '" + t.to + "'");
            // The first test catches negatives and NaN, the second infinity.
            if (!(t.duration >= 0.0f) || !std::isfinite(t.duration))
                fail(at, "the duration must be 0 or more");
            // Negative values pass, since they mean that there is no exit time.
            if (!std::isfinite(t.exitTime)) fail(at, "the exit time must be a number");
            for (auto& c : t.conditions) {
                c.parameterIndex = parameter(at, c.parameter);
                if (c.mode == "Greater")
                    c.comparison = AnimatorController::Comparison::Greater;
                else if (c.mode == "Less")
                    c.comparison = AnimatorController::Comparison::Less;
                else
                    fail(at, "condition mode '" + c.mode + "' is neither \"Greater\" nor \"Less\"");
                if (!std::isfinite(c.threshold)) fail(at, "the threshold must be a number");
            }
        }
    }

private:
    const AnimatorController& c_;
};

} // namespace

// Parameters are checked before layers because speeds, curves and conditions refer to them by
// index.
void AnimatorController::loaded() {
    const Checker check(*this);
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.empty())
            check.fail("parameter " + std::to_string(i + 1), "a parameter needs a name");
        // The lookup returns the first holder of a name, so a later duplicate gets an index other
        // than its own: with A, B, A the third entry finds 0 instead of 2.
        if (parameterIndex(parameters[i].name) != static_cast<int>(i))
            check.fail("parameter '" + parameters[i].name + "'", "declared twice");
    }
    for (size_t li = 0; li < layers.size(); ++li) {
        Layer& layer = layers[li];
        const int l = static_cast<int>(li);
        const std::string lw = "layer '" + layer.name + "'";
        // Also guarantees that the default entry index 0 below is valid.
        if (layer.states.empty()) check.fail(lw, "a layer needs at least one state");
        for (size_t si = 0; si < layer.states.size(); ++si) {
            State& s = layer.states[si];
            const std::string sw = lw + ", state '" + s.name + "'";
            if (s.name.empty()) check.fail(lw, "state " + std::to_string(si + 1) + " has no name");
            if (stateIndex(l, s.name) != static_cast<int>(si)) check.fail(sw, "a second state of that name");
            if (!(s.length > 0.0f) || !std::isfinite(s.length))
                check.fail(sw, "the length must be above 0 seconds");
            if (!std::isfinite(s.speed)) check.fail(sw, "the speed must be a number");
            // -1 marks a state without a speed parameter; a name that is given must exist.
            s.speedParameterIndex = s.speedParameter.empty() ? -1 : check.parameter(sw, s.speedParameter);
            for (Track& t : s.tracks) {
                const std::string tw = sw + ", track '" + t.target + "'";
                t.mode = check.interpolation(tw, t.interpolation);
                check.keys(tw, t.rotation);
                check.keys(tw, t.position);
            }
            for (ParameterCurve& c : s.curves) {
                const std::string cw = sw + ", curve '" + c.parameter + "'";
                c.parameterIndex = check.parameter(cw, c.parameter);
                c.mode = check.interpolation(cw, c.interpolation);
                // Sampling an empty curve would give 0, and that would be written to the
                // parameter. Tracks may leave either key list empty.
                if (c.keys.empty()) check.fail(cw, "a curve needs at least one key");
                check.keys(cw, c.keys);
            }
            for (const Event& e : s.events) {
                if (!(e.time >= 0.0f && e.time <= 1.0f)) check.fail(sw, "event time outside 0 to 1");
                if (e.method.empty()) check.fail(sw, "an event needs a method name");
            }
            // Runs after the time checks, since a NaN would break the ordering that the sort
            // relies on. Stability keeps events of equal time in authored order: A at 0.5, B at
            // 0.2, C at 0.5 become B, A, C.
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
            for (const std::string& h : s.hooks)
                if (h.empty()) check.fail(sw, "a hook needs a class name");
            // May name states further down the list that have not been checked yet; a duplicate or
            // unnamed one still fails the load when its turn comes.
            check.transitions(sw, l, s.transitions);
        }
        check.transitions(lw + ", any state", l, layer.anyState);
        // An empty entry selects the first state, while an unknown name gives -1 and fails below.
        layer.entryIndex = layer.entry.empty() ? 0 : stateIndex(l, layer.entry);
        if (layer.entryIndex < 0) check.fail(lw, "no entry state named '" + layer.entry + "'");
    }
}

} // namespace engine
