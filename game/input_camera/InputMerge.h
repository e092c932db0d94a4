#pragma once
// Several devices flying one bird. Each input mapping writes shared values of its own (keyboard,
// controller, touch); this merges them, once a frame, into the values the bird and the camera read.
// Of a channel's sources the one pushed furthest from 0 wins, the first of equals: a held button
// (1) beats a released one (0), and a stick at rest leaves the keys in charge.
#include "engine/core/Component.h"
#include "game/input_camera/Propagate.h"

#include <memory>
#include <vector>

namespace game {

class InputMerge : public engine::ComponentOf<InputMerge> {
public:
    struct Channel {
        FloatValueList From;
        std::shared_ptr<FloatValue> To;
        void describe(engine::Fields& f);
    };

    std::vector<Channel> Channels;

    void describe(engine::Fields& f) override;
    void onFrame() override;
};

} // namespace game
