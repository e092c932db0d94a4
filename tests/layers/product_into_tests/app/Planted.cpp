#include "tests/support/BirdTestWorld.h"
