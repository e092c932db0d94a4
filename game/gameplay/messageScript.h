#pragma once
// A message on a rooftop. The bird touching it (its trigger volume or its solid body) picks it up,
// once: 5 points, and the game controller clears the batch and places the landing spot by the
// message's stars.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class perchScript;

class messageScript : public engine::ComponentOf<messageScript> {
public:
    // The only object whose touch picks a message up.
    static constexpr const char* kPicker = "Bird";

    // The game controller that placed the message.
    engine::Ref<perchScript> PerschScript;
    // Star rating, 1 to 3.
    int stars = 0;
    // Star marks for one, two and three stars, hidden on the template.
    engine::Ref<engine::Object> s1, s2, s3;

    // Sets the rating and shows its mark.
    void SetStars(int i);
    // Whether the message has been picked up.
    bool isSent() const { return sent; }

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionBegin(const engine::Collision& col) override;

private:
    void touchedBy(const engine::Object* toucher);
    bool sent = false;
};

} // namespace game
