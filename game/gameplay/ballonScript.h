#pragma once
// A balloon over a rooftop. Its number is the key of its item in the level's progress: a balloon
// whose item is collected is removed when the scene starts. Flying through it pops it once for
// 25 points, shows its burst effect and marks its item collected (stored with the next save).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string>

namespace Assets::Data {
class CollectItem;
}

namespace game {

class perchScript;

class ballonScript : public engine::ComponentOf<ballonScript> {
public:
    // The balloon's number, 1 to the number placed.
    int id = 0;
    // The burst effect shown where the balloon popped (a template, copied at each pop).
    engine::Ref<engine::Object> pop;
    // The game controller.
    engine::Ref<perchScript> ps;

    // The balloon's item in the level's progress; empty when its number has none.
    std::shared_ptr<Assets::Data::CollectItem> item() const { return ci.lock(); }
    bool popped() const { return popped_; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    const std::string& layout() const;
    // Not owned: the progress store owns the item (and may replace the level's record).
    std::weak_ptr<Assets::Data::CollectItem> ci;
    // Set by the first touch: a second collider of the bird in the same step pops nothing more.
    bool popped_ = false;
};

} // namespace game
