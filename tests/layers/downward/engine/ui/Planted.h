#pragma once
// Includes only modules below ui, from the source root and relative to this file.
#include "../core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
