#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
