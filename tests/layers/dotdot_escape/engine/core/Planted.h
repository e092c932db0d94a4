#pragma once
#include "engine/core/Object.h"
#include "engine/core/../../game/flight/FlightListener.h"
