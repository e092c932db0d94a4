#include "engine/physics/RigidBody.h"

#include "../audio/AudioClip.h"
