#pragma once
// zorvek-author place-balloons [--seed N] SCENE...: runs PlaceBalloons on every balloon placer of
// a scene file and writes the scene back with its new numbered balloons.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand placeBalloonsCommand();

} // namespace app::author
