#pragma once
// zorvek-author format [--check] SCENE...: rewrites scene and prefab files in the stable form.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand formatCommand();

} // namespace app::author
