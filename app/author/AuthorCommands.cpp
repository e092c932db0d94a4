#include "app/author/AuthorCommand.h"
#include "app/author/ColorsCommand.h"

namespace app::author {

const std::vector<AuthorCommand>& commands() {
    static const std::vector<AuthorCommand> all = {
        {"colors", "colors [--assets DIR] list | show ID | add BODY BELLY BEAK NECK EYE",
         "the bird colour sets of Resources/birdcolors.json: list them, show one, append a new one", runColors},
    };
    return all;
}

} // namespace app::author
