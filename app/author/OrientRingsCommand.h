#pragma once
// zorvek-author orient-rings SCENE...: runs LookATIT on every ring race of a scene file and writes
// the scene back with its rings turned towards each other.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand orientRingsCommand();

} // namespace app::author
