#include "app/author/AuthorCommand.h"
#include "app/author/Sounds.h"

namespace app::author {

const std::vector<AuthorCommand>& commands() {
    static const std::vector<AuthorCommand> all = {
        {"sounds", "sounds [--wav FOLDER] [CLIP...]",
         "loudness of sound clips (all of Assets/Data/Sounds by default); --wav writes WAV copies",
         runSounds},
    };
    return all;
}

} // namespace app::author
