#pragma once
// zorvek-author town DESCRIPTION OUT: a level scene built from a town description.
#include "app/author/AuthorCommand.h"

namespace app::author {

AuthorCommand townCommand();

} // namespace app::author
