#pragma once
// Two empty components that scene objects carry as marks; nothing looks them up and they do
// nothing when they start or on any frame.
#include "engine/core/Component.h"

namespace game {

class dataScript : public engine::ComponentOf<dataScript> {};

class landingScript : public engine::ComponentOf<landingScript> {};

} // namespace game
