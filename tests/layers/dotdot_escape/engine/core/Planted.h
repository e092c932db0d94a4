#pragma once
#include "engine/core/../../game/flight/FlightListener.h"
#include "engine/core/Object.h"
