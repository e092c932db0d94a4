#include <cmath>
#include <game/gameplay/perchScript.h>
