/*
 * Runs a controller's layers of states on an object. An advance binds the parameters and layers if
 * needed, then takes the layers in order: each moves its state time, queues the events it passed,
 * may change state, and writes its pose and curve-driven parameters. The queued events are
 * dispatched after the last layer is posed. Parameters are shared by the layers: setFloat() and
 * curves write them, transitions and state speeds read them. Hooks and event handlers can call
 * back into the animator, so two flags keep the bound data in place during a pass and stop it when
 * the animator is switched off.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorCurve.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

using Controller = AnimatorController;

struct Animator::Impl {
    struct Param {
        std::string name;
        float value = 0.0f;
    };

    // One posed object of a layer. Its pose is the current state's curves, or the pose it had when
    // the layer was bound for whatever that state does not animate.
    struct Channel {
        // A target that no longer resolves is skipped when the pose is written, so the object may
        // go away while the layer stays bound.
        Ref<Object> target;
        // Set if a track in any state of the layer has rotation keys. While it is false the
        // object's own rotation is never written; moves does the same for position.
        bool rotates = false;
        bool moves = false;
        Quaternion restRotation;
        Vector3 restPosition;
        Quaternion rotation; // as last written
        Vector3 position;
        Quaternion fadeRotation; // at the start of the running cross-fade
        Vector3 fadePosition;
    };

    // A parameter that the layer's curves write. A state without a curve for it gives the default.
    struct Driven {
        // Index into the controller's parameters, and equally into params, which begins with the
        // same entries in the same order.
        int parameter = -1;
        float value = 0.0f;
        float fadeValue = 0.0f;
    };

    // What one state needs at run time, with its lists parallel to those of the controller's
    // state: entry i here belongs to track, curve or event i there.
    struct StateRun {
        std::vector<int> trackChannels; // per track; -1 when its object is missing
        // Indices into the layer's driven list, not into the parameters.
        std::vector<int> curveDriven;   // per parameter curve
        std::vector<std::unique_ptr<AnimatorStateHook>> hooks;
        std::vector<bool> eventWithoutReceiver; // reported once
    };

    struct LayerRun {
        int state = -1; // -1: not entered yet
        // Counted in passes of the state, not seconds: 2.25 is a quarter into the third pass of a
        // loop. A state that does not loop stops at 1.
        double time = 0.0;
        float fadeElapsed = 0.0f;
        // In seconds; zero means no cross-fade is running, which is what fading() tests.
        float fadeDuration = 0.0f;
        bool exiting = false;    // its exit hooks are running
        size_t hooksEntered = 0; // of the current state
        std::vector<Channel> channels;
        std::vector<Driven> driven;
        std::vector<StateRun> states;
        bool fading() const { return fadeDuration > 0.0f; }
    };

    // Indices into the bound controller; they stay meaningful because the controller is not
    // rebound while a pass is running.
    struct PendingEvent {
        int layer;
        int state;
        int event;
    };

    // The controller that params and layers were built from. It can differ from the public
    // controller field until the next bind, and holding it shared keeps it alive while the indices
    // refer to it.
    std::shared_ptr<Controller> bound;
    // The bound controller's parameters come first, in its order, so a parameterIndex can be used
    // here directly. Names the controller lacks follow after them.
    std::vector<Param> params;
    std::vector<LayerRun> layers;
    bool layersBound = false;
    std::vector<PendingEvent> pending; // reused
    // True from the first layer to the last event handler; a nested advance() and any rebinding
    // return early while it is set.
    bool advancing = false;
    // Set by leaveAll() during a pass, so that enter() and advance() stop once a hook has switched
    // the animator off.
    bool leftWhileAdvancing = false;

    // True if the exit time, when there is one, has been reached and all conditions hold. A
    // negative exit time means none. Comparisons are strict, so a value equal to the threshold
    // satisfies neither kind. With no exit time and no conditions the transition holds at once.
    bool holds(const Controller::Transition& t, double stateTime) const {
        if (t.exitTime >= 0.0f && stateTime < static_cast<double>(t.exitTime)) return false;
        for (const auto& c : t.conditions) {
            const float v = params[static_cast<size_t>(c.parameterIndex)].value;
            const bool ok =
                c.comparison == Controller::Comparison::Greater ? v > c.threshold : v < c.threshold;
            if (!ok) return false;
        }
        return true;
    }
};

Animator::Animator() : impl_(std::make_unique<Impl>()) {}

Animator::~Animator() = default;

void Animator::describe(Fields& f) {
    f.field("controller", controller);
    if (f.wantsBindings() && controller) describeBindings(f);
}

// Lists each method and hook name the controller mentions, with a check to run later that returns
// an empty string when the name resolves and the reason when it does not. The checks capture
// copies of the names, so they do not point into the controller.
void Animator::describeBindings(Fields& f) {
    for (const Controller::Layer& layer : controller->layers) {
        for (const Controller::State& state : layer.states) {
            const std::string in = "state '" + state.name + "' of " + controller->path();
            for (const Controller::Event& e : state.events) {
                f.binding("animation event", e.method, [this, name = e.method, in] {
                    for (const auto& c : object()->components())
                        if (!c->isDestroyed() && c->hasMethod(name)) return std::string();
                    return "no component of '" + object()->path() + "' has a method '" + name +
                           "' that takes nothing (" + in + ")";
                });
            }
            for (const std::string& hook : state.hooks) {
                f.binding("hook class", hook, [hook, in] {
                    return AnimatorStateHook::isRegistered(hook)
                               ? std::string()
                               : "no hook class of this name is registered (" + in + ")";
                });
            }
        }
    }
}

// No state is entered here: the first advance() finds the layers without a state and enters their
// entry states.
void Animator::onEnable() {
    world().system<AnimatorSystem>().add(this);
}

void Animator::onDisable() {
    // The states are left, so hooks undo what they started; enabling again starts from the entry
    // states. Parameter values stay.
    leaveAll();
    world().system<AnimatorSystem>().remove(this);
}

// Runs the exit hooks of each layer that is in a state and marks it as not entered. Layers and
// parameters stay allocated, because a pass further up the call stack may still be using them.
void Animator::leaveAll() {
    if (impl_->advancing) impl_->leftWhileAdvancing = true;
    for (size_t l = 0; l < impl_->layers.size(); ++l) {
        Impl::LayerRun& run = impl_->layers[l];
        // A layer whose exit hooks are already running is skipped, or they would run twice;
        // enter() clears its state when they return.
        if (run.state < 0 || run.exiting) continue;
        exitHooks(static_cast<int>(l));
        run.state = -1;
        run.fadeDuration = 0.0f;
    }
}

void Animator::bindParameters() {
    // A controller swapped by a hook or an event handler takes over at the next advance.
    if (impl_->bound == controller || impl_->advancing) return;
    // The states must be left while the old controller's layers still exist, since their exit
    // hooks live in them.
    leaveAll();
    impl_->layers.clear();
    impl_->layersBound = false;
    impl_->bound = controller;
    // Values carry over by name. If the old list was Speed 3, Mood 1 and the new controller has
    // Speed and Lift, the result is Speed 3, Lift at its default, then Mood 1.
    std::vector<Impl::Param> old;
    old.swap(impl_->params);
    auto previous = [&](std::string_view name) -> Impl::Param* {
        for (auto& p : old)
            if (p.name == name) return &p;
        return nullptr;
    };
    if (controller)
        for (const auto& p : controller->parameters) {
            const Impl::Param* was = previous(p.name);
            impl_->params.push_back({p.name, was ? was->value : p.value});
        }
    for (auto& p : old)
        if (!controller || controller->parameterIndex(p.name) < 0) impl_->params.push_back({p.name, p.value});
}

// Resolves track targets, parameter curves and hook names once, so that a running pass works with
// indices. The current local pose of each target is taken as its rest pose here, before this
// animator has posed it for the new binding.
void Animator::bindLayers() {
    impl_->layersBound = true;
    if (!impl_->bound || !object()) return;
    const Controller& c = *impl_->bound;
    impl_->layers.resize(c.layers.size());
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const Controller::Layer& layer = c.layers[l];
        Impl::LayerRun& run = impl_->layers[l];
        run.states.resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const Controller::State& state = layer.states[s];
            Impl::StateRun& sr = run.states[s];
            for (const Controller::Track& t : state.tracks) {
                // An empty target means the animator's own object.
                Object* target = t.target.empty() ? object() : object()->find(t.target);
                if (!target) {
                    Log::write("Animator on '", object()->path(), "': state '", state.name, "' poses '",
                               t.target, "', which is not below it");
                    // The -1 keeps this list in step with the state's tracks; pose() skips such a
                    // track.
                    sr.trackChannels.push_back(-1);
                    continue;
                }
                // Tracks of different states that pose the same object share one channel, which is
                // what lets a cross-fade blend from one state's pose to the other's.
                int ch = -1;
                for (size_t i = 0; i < run.channels.size(); ++i)
                    if (run.channels[i].target.get() == target) ch = static_cast<int>(i);
                if (ch < 0) {
                    ch = static_cast<int>(run.channels.size());
                    Impl::Channel n;
                    n.target = target;
                    n.restRotation = n.rotation = target->localRotation();
                    n.restPosition = n.position = target->localPosition();
                    run.channels.push_back(n);
                }
                Impl::Channel& channel = run.channels[static_cast<size_t>(ch)];
                channel.rotates = channel.rotates || !t.rotation.empty();
                channel.moves = channel.moves || !t.position.empty();
                sr.trackChannels.push_back(ch);
            }
            for (const Controller::ParameterCurve& curve : state.curves) {
                int d = -1;
                for (size_t i = 0; i < run.driven.size(); ++i)
                    if (run.driven[i].parameter == curve.parameterIndex) d = static_cast<int>(i);
                if (d < 0) {
                    d = static_cast<int>(run.driven.size());
                    // Starts from the controller's default, not the current value, as that is what
                    // a state without the curve gives.
                    const float value = c.parameters[static_cast<size_t>(curve.parameterIndex)].value;
                    run.driven.push_back({curve.parameterIndex, value, value});
                }
                sr.curveDriven.push_back(d);
            }
            for (const std::string& name : state.hooks) {
                if (auto hook = AnimatorStateHook::create(name))
                    sr.hooks.push_back(std::move(hook));
                else
                    Log::write("Animator on '", object()->path(), "': state '", state.name,
                               "' names the hook '", name, "', which is not a registered hook class");
            }
            sr.eventWithoutReceiver.assign(state.events.size(), false);
        }
    }
}

// Binds first, so the value lands in the list for the current controller and is not lost to a
// later rebinding. A parameter driven by a curve is overwritten the next time its layer is posed.
void Animator::setFloat(std::string_view name, float value) {
    bindParameters();
    for (auto& p : impl_->params)
        if (p.name == name) {
            p.value = value;
            return;
        }
    // Kept from now on, so each unknown name is reported once.
    if (impl_->bound)
        Log::write("Animator on '", object() ? object()->path() : std::string("?"), "': parameter '", name,
                   "' is not in ", impl_->bound->path());
    impl_->params.push_back({std::string(name), value});
}

// The pointer refers into params or the controller and is good only until either changes; a
// setFloat() with a new name can move the list.
const float* Animator::findValue(std::string_view name) const {
    for (const auto& p : impl_->params)
        if (p.name == name) return &p.value;
    // Not bound to this controller yet (nothing advanced or wrote a value since it was set): its
    // defaults stand.
    if (controller && impl_->bound != controller)
        if (int i = controller->parameterIndex(name); i >= 0)
            return &controller->parameters[static_cast<size_t>(i)].value;
    return nullptr;
}

float Animator::getFloat(std::string_view name) const {
    const float* v = findValue(name);
    return v ? *v : 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
    return findValue(name) != nullptr;
}

// Empty for a layer out of range, not yet built or not in a state. The view refers to the bound
// controller's text, so it must not outlive that binding.
std::string_view Animator::currentStateName(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= impl_->layers.size() || !impl_->bound) return {};
    const int s = impl_->layers[static_cast<size_t>(layer)].state;
    if (s < 0) return {};
    return impl_->bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name;
}

double Animator::stateTime(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= impl_->layers.size()) return 0.0;
    return impl_->layers[static_cast<size_t>(layer)].time;
}

bool Animator::isInTransition(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= impl_->layers.size()) return false;
    return impl_->layers[static_cast<size_t>(layer)].fading();
}

// Leaves the current state, if any, and starts the new one at time 0. The order matters: exit
// hooks need the old state index, and the fade start must be copied before pose() writes new
// values.
void Animator::enter(int layer, int state, float fadeSeconds) {
    Impl::LayerRun& run = impl_->layers[static_cast<size_t>(layer)];
    const int old = run.state;
    if (old >= 0) {
        exitHooks(layer);
        if (impl_->leftWhileAdvancing) { // an exit hook switched the animator off
            run.state = -1;
            return;
        }
    }
    // The cross-fade starts from the pose as last shown, so interrupting one fade by another
    // does not jump.
    run.fadeDuration = old >= 0 ? fadeSeconds : 0.0f;
    run.fadeElapsed = 0.0f;
    for (auto& ch : run.channels) {
        ch.fadeRotation = ch.rotation;
        ch.fadePosition = ch.position;
    }
    // Driven parameters fade like the pose, from the value last written.
    for (auto& d : run.driven)
        d.fadeValue = d.value;
    run.state = state;
    run.time = 0.0;
    run.hooksEntered = 0;
    for (auto& h : run.states[static_cast<size_t>(state)].hooks) {
        // Counted before the call, so a hook that disables the animator from within its own entry
        // still gets its exit.
        ++run.hooksEntered;
        h->onStateEnter(*this, layer);
        if (impl_->leftWhileAdvancing) break; // switched off: the state has been left already
    }
}

void Animator::exitHooks(int layer) {
    Impl::LayerRun& run = impl_->layers[static_cast<size_t>(layer)];
    // Only the hooks that heard the entry hear the exit.
    const auto& hooks = run.states[static_cast<size_t>(run.state)].hooks;
    const size_t n = std::min(run.hooksEntered, hooks.size());
    // Tells leaveAll() to pass over this layer if one of these hooks disables the animator.
    run.exiting = true;
    for (size_t i = 0; i < n; ++i)
        hooks[i]->onStateExit(*this, layer);
    run.exiting = false;
}

// Moves one layer on by dt seconds and takes at most one transition. A layer just entered here
// also plays dt in the same call.
void Animator::advanceLayer(int layer, float dt) {
    const Controller::Layer& def = impl_->bound->layers[static_cast<size_t>(layer)];
    Impl::LayerRun& run = impl_->layers[static_cast<size_t>(layer)];
    if (run.state < 0) enter(layer, def.entryIndex, 0.0f);
    if (run.state < 0) return; // an entry hook disabled the animator

    const int s = run.state;
    const Controller::State& state = def.states[static_cast<size_t>(s)];
    // The state's speed, scaled by a parameter if it names one. The test below is written as a
    // negation so that NaN also becomes 0 and the state stands still.
    float rate = state.speed;
    if (state.speedParameterIndex >= 0)
        rate *= impl_->params[static_cast<size_t>(state.speedParameterIndex)].value;
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 0.0f; // no backward play
    const double from = run.time;
    // Seconds become passes through the state's length: 0.5 s at rate 2 in a state 4 s long adds
    // 0.25.
    double to = from + static_cast<double>(dt) * rate / state.length;
    if (!state.loop) to = std::min(to, 1.0);
    run.time = to;
    // Queued before transitions are tested, so events reached in this step still fire when the
    // state is left in it.
    queueEvents(layer, s, from, to);

    // The fade runs on plain dt, so a slow or halted state does not delay it.
    if (run.fading()) {
        run.fadeElapsed += dt;
        if (run.fadeElapsed >= run.fadeDuration) run.fadeDuration = 0.0f;
    }

    // Any-state transitions win over the state's own, and within a list the first that holds is
    // taken. One that targets the current state is skipped, or it would restart the state for as
    // long as its conditions held.
    const Controller::Transition* taken = nullptr;
    for (const auto& t : def.anyState)
        if (t.targetIndex != s && impl_->holds(t, run.time)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const auto& t : state.transitions)
            if (impl_->holds(t, run.time)) {
                taken = &t;
                break;
            }
    if (taken) enter(layer, taken->targetIndex, taken->duration);
}

// Queues the events passed between two state times. Nothing is called yet, so handlers run only
// after the layers are posed.
void Animator::queueEvents(int layer, int state, double from, double to) {
    const auto& events =
        impl_->bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].events;
    // A state that did not move passes nothing, which also stops a finished clip from firing its
    // end event again.
    if (events.empty() || to <= from) return;
    const bool loop =
        impl_->bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].loop;
    if (!loop) {
        // A clip that plays once passes each point once; its very end counts when it is reached.
        for (size_t e = 0; e < events.size(); ++e) {
            const double at = events[e].time;
            if ((at >= from && at < to) || (at == 1.0 && to >= 1.0))
                impl_->pending.push_back({layer, state, static_cast<int>(e)});
        }
        return;
    }
    // Each pass of the loop fires each event once; the time span [from, to) covers every point
    // exactly once over consecutive advances. An event at 1 is the same point as one at 0.
    const double firstLoop = std::floor(from);
    // Limits how many passes one step can queue, so a huge step or a very short state cannot flood
    // the list. Without reaching that limit, a step from 0.9 to 1.2 looks at passes 0 and 1: an
    // event at 0.95 fires in the first, and one at 1 fires as the start of the second.
    const double lastLoop = std::min(std::floor(to), firstLoop + Controller::kMaxLoopsPerAdvance - 1);
    for (double loopStart = firstLoop; loopStart <= lastLoop; loopStart += 1.0)
        for (size_t e = 0; e < events.size(); ++e) {
            const double at = loopStart + (events[e].time == 1.0f ? 0.0 : events[e].time);
            if (at >= from && at < to) impl_->pending.push_back({layer, state, static_cast<int>(e)});
        }
}

// Samples the layer's state, blends it with the fade start and writes objects and parameters.
// Layers are posed in order, so where two write the same object or parameter the later one stands.
void Animator::pose(int layer) {
    const Controller::Layer& def = impl_->bound->layers[static_cast<size_t>(layer)];
    Impl::LayerRun& run = impl_->layers[static_cast<size_t>(layer)];
    if (run.state < 0) return;
    const Controller::State& state = def.states[static_cast<size_t>(run.state)];
    const Impl::StateRun& sr = run.states[static_cast<size_t>(run.state)];
    // Position within the pass, from 0 to 1: a looping state at 2.25 samples at 0.25, while one
    // that plays once holds its end.
    const float u =
        static_cast<float>(state.loop ? run.time - std::floor(run.time) : std::min(run.time, 1.0));
    // Weight of the new state: 0 right after a transition with a fade, so the first pose matches
    // the last one shown, and 1 when no fade runs.
    const float w = run.fading() ? run.fadeElapsed / run.fadeDuration : 1.0f;

    // Reset first, so an object that this state does not animate returns to its rest pose instead
    // of keeping the previous state's.
    for (auto& ch : run.channels) {
        ch.rotation = ch.restRotation;
        ch.position = ch.restPosition;
    }
    for (size_t t = 0; t < state.tracks.size(); ++t) {
        const int c = sr.trackChannels[t];
        if (c < 0) continue;
        const Controller::Track& track = state.tracks[t];
        Impl::Channel& ch = run.channels[static_cast<size_t>(c)];
        if (!track.rotation.empty())
            ch.rotation = Quaternion::euler(AnimatorCurve::sample(track.rotation, u, track.mode, state.loop));
        if (!track.position.empty())
            ch.position = AnimatorCurve::sample(track.position, u, track.mode, state.loop);
    }
    // The blended result stays in the channel even when its object is gone, since a later fade
    // starts from it.
    for (auto& ch : run.channels) {
        if (w < 1.0f) {
            ch.rotation = Quaternion::slerp(ch.fadeRotation, ch.rotation, w);
            ch.position = Vector3::lerp(ch.fadePosition, ch.position, w);
        }
        Object* o = ch.target.get();
        if (!o) continue;
        if (ch.rotates && ch.moves)
            o->setLocalPose(ch.position, ch.rotation);
        else if (ch.rotates)
            o->setLocalRotation(ch.rotation);
        else if (ch.moves)
            o->setLocalPosition(ch.position);
    }

    // The same scheme for parameters: the default first, then this state's curves, then the blend.
    for (auto& d : run.driven)
        d.value = impl_->bound->parameters[static_cast<size_t>(d.parameter)].value;
    for (size_t c = 0; c < state.curves.size(); ++c) {
        const Controller::ParameterCurve& curve = state.curves[c];
        run.driven[static_cast<size_t>(sr.curveDriven[c])].value =
            AnimatorCurve::sample(curve.keys, u, curve.mode, state.loop);
    }
    for (auto& d : run.driven) {
        // With a fade start of 2, a curve value of 6 and a weight of 0.25 the parameter becomes 3.
        if (w < 1.0f) d.value = d.fadeValue + (d.value - d.fadeValue) * w;
        impl_->params[static_cast<size_t>(d.parameter)].value = d.value;
    }
}

// Calls each queued event's method on every component that has it. A handler may disable the
// animator or set another controller; the layers and the bound controller stay in place until the
// pass ends, so the indices used here still fit.
void Animator::dispatchEvents() {
    const Controller& c = *impl_->bound;
    for (size_t n = 0; n < impl_->pending.size(); ++n) {
        const Impl::PendingEvent ev = impl_->pending[n];
        const auto& event = c.layers[static_cast<size_t>(ev.layer)]
                                .states[static_cast<size_t>(ev.state)]
                                .events[static_cast<size_t>(ev.event)];
        bool received = false;
        // By index: a handler may add components to this object.
        for (size_t i = 0; object() && i < object()->components().size(); ++i) {
            Component* target = object()->components()[i].get();
            // Offered to every component: most have no such method, and an event no component
            // takes is reported below, once.
            if (!target->isDestroyed() && target->tryCall(event.method)) received = true;
        }
        if (received) continue;
        // The flag belongs to this event of this state, so the same method name missing in another
        // state is reported separately.
        auto& flags = impl_->layers[static_cast<size_t>(ev.layer)]
                          .states[static_cast<size_t>(ev.state)]
                          .eventWithoutReceiver;
        if (!flags[static_cast<size_t>(ev.event)]) {
            flags[static_cast<size_t>(ev.event)] = true;
            Log::write("Animator on '", object() ? object()->path() : std::string("?"),
                       "': no component has the method '", event.method, "' for the event of state '",
                       c.layers[static_cast<size_t>(ev.layer)].states[static_cast<size_t>(ev.state)].name,
                       "'");
        }
    }
    impl_->pending.clear();
}

// One full step. A negative, NaN or infinite time counts as 0: states are still entered and
// transitions tested, but no time passes.
void Animator::advance(float deltaSeconds) {
    bindParameters();
    if (!impl_->bound || impl_->advancing || !isActiveAndEnabled()) return;
    if (!impl_->layersBound) bindLayers();
    const float dt = deltaSeconds > 0.0f && std::isfinite(deltaSeconds) ? deltaSeconds : 0.0f;
    impl_->advancing = true;
    impl_->leftWhileAdvancing = false;
    // Each layer is posed before the next one moves, so parameters written by an earlier layer's
    // curves already count in a later layer's transitions and speed.
    for (size_t l = 0; l < impl_->layers.size() && !impl_->leftWhileAdvancing; ++l) {
        advanceLayer(static_cast<int>(l), dt);
        pose(static_cast<int>(l));
    }
    if (impl_->leftWhileAdvancing)
        impl_->pending.clear(); // switched off by a hook: what the pass reached is gone with it
    else
        dispatchEvents();
    impl_->advancing = false;
}

} // namespace engine
