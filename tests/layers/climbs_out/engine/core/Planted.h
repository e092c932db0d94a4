#pragma once
#include "../../../outside/Thing.h"
