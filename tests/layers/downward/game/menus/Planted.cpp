#include "engine/scene/SceneManager.h"
#include "game/gameplay/perchScript.h"
