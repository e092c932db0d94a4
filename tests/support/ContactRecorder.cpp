/*
 * Engine callbacks append to two logs, one of contact events and one of body velocities, and the
 * queries scan the event log from its oldest entry. Clearing the events leaves the velocities in
 * place, so the two logs need not cover the same stretch of time.
 */
#include "tests/support/ContactRecorder.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace testsupport {

int ContactRecorder::count(Kind kind) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
}

int ContactRecorder::count(Kind kind, std::string_view other) const {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [&](const Event& e) { return e.kind == kind && e.other == other; }));
}

const ContactRecorder::Event* ContactRecorder::first(Kind kind) const {
    auto it = std::find_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; });
    // Points into the events vector, so recording another event or clearing the log can leave it
    // dangling.
    return it == events.end() ? nullptr : &*it;
}

engine::Vector3 ContactRecorder::averageNormal(const engine::Collision& c) {
    engine::Vector3 sum;
    for (int i = 0; i < c.contactCount(); ++i)
        sum += c.contact(i).normal;
    return sum.normalized();
}

void ContactRecorder::onPhysicsStep() {
    const auto* b = object()->get<engine::RigidBody>();
    // A step without a body still logs a zero, which keeps one entry per callback.
    velocities.push_back(b ? b->velocity() : engine::Vector3::zero());
}

void ContactRecorder::onTriggerEnter(engine::Collider& other) {
    events.push_back(
        {Kind::TriggerEnter, time().stepCount, other.object()->name(), engine::Collision{}, &other});
}

void ContactRecorder::record(Kind kind, const engine::Collision& c) {
    events.push_back({kind, time().stepCount, c.otherName(), c, c.otherCollider()});
}

} // namespace testsupport
