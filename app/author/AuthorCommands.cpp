#include "app/author/AuthorCommand.h"

namespace app::author {

const std::vector<AuthorCommand>& commands() {
    static const std::vector<AuthorCommand> all = {};
    return all;
}

} // namespace app::author
