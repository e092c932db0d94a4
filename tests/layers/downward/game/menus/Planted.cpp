#include "engine/scene/SceneManager.h"
#include "game/gameplay/perchScript.h"
// Angle brackets: a library header is not the check's business; a project header is checked.
#include <engine/ui/Button.h>
#include <vector>
// A path with `..` in it that still ends below menus.
#include "../../engine/core/../render/Mesh.h"
