#include "game/flight/BirdController.h"
#include "game/gameplay/perchScript.h"
