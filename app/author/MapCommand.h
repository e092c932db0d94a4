#pragma once
// zorvek-author map SCENE OUT.png: a top-down picture of a level.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand mapCommand();

} // namespace app::author
