#pragma once
// zorvek-author check SCENE...: finds every problem of scene and prefab files before anyone plays.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand checkCommand();

} // namespace app::author
