#pragma once
// Logs every collision report and trigger entry that reaches its object, with the physics step it
// came in, and the velocity of the object's body as each physics step began.
#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ContactRecorder final : public engine::ComponentOf<ContactRecorder> {
public:
    enum class Kind { Begin, Continue, End, TriggerEnter };
    struct Event {
        Kind kind;
        uint64_t step;     // physics steps completed before this one
        std::string other; // the other object's name (for trigger entries: the entering collider's object)
        engine::Collision collision; // empty for trigger entries
        engine::Collider* otherCollider;
    };

    std::vector<Event> events;
    // Body velocity seen in each physics-step callback, by step.
    std::vector<engine::Vector3> velocities;

    int count(Kind kind) const;
    int count(Kind kind, std::string_view other) const;
    const Event* first(Kind kind) const;
    void clear() { events.clear(); }

    // The sum of a collision's contact normals, normalised (zero when they cancel out).
    static engine::Vector3 averageNormal(const engine::Collision& c);

    void onPhysicsStep() override;
    void onCollisionBegin(const engine::Collision& c) override { record(Kind::Begin, c); }
    void onCollisionContinue(const engine::Collision& c) override { record(Kind::Continue, c); }
    void onCollisionEnd(const engine::Collision& c) override { record(Kind::End, c); }
    void onTriggerEnter(engine::Collider& other) override;

private:
    void record(Kind kind, const engine::Collision& c);
};

} // namespace testsupport
