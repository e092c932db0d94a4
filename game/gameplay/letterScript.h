#pragma once
// One of the level's six letters. Flying through it hands its letter to the game controller and
// removes the letter object, whatever entered its trigger volume.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>

namespace game {

class perchScript;

class letterScript : public engine::ComponentOf<letterScript> {
public:
    // The letter this object stands for.
    std::string letter;
    // The game controller.
    engine::Ref<perchScript> ps;

    // Shows every direct child of this object again while the level's word is not yet complete.
    void ResetLetters();

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
