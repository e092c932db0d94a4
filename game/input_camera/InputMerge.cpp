/*
 * Reduces the sources of each channel to one signed reading per frame.
 */
#include "game/input_camera/InputMerge.h"

#include "engine/reflect/Fields.h"

#include <cmath>

namespace game {

void InputMerge::Channel::describe(engine::Fields& f) {
    f.field("From", From);
    f.field("To", To);
}

void InputMerge::describe(engine::Fields& f) {
    f.field("Channels", Channels);
}

void InputMerge::onFrame() {
    for (const Channel& c : Channels) {
        if (!c.To) continue;
        // Starting at 0 means a channel without sources writes 0; sources of -0.8 and 0.5 give
        // -0.8, sign kept.
        float furthest = 0.0f;
        for (const auto& v : c.From)
            if (v && std::fabs(v->Value) > std::fabs(furthest)) furthest = v->Value;
        c.To->Value = furthest;
    }
}

} // namespace game
