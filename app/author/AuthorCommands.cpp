#include "app/author/AuthorCommand.h"
#include "app/author/CheckCommand.h"
#include "app/author/FormatCommand.h"

namespace app::author {

const std::vector<AuthorCommand>& commands() {
    static const std::vector<AuthorCommand> all = {
        checkCommand(),
        formatCommand(),
    };
    return all;
}

} // namespace app::author
