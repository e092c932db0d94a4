#include "game/flight/BirdController.h"
