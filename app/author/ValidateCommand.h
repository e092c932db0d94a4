#pragma once
// zorvek-author validate SCENE...: the check, then the rules a level keeps.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand validateCommand();

} // namespace app::author
