/*
 * Builds the table of zorvek-author's subcommands. Seven entries come from functions of their own
 * modules; colors and sounds are written out here in AuthorCommand's field order: name, usage,
 * summary, function.
 */
#include "app/author/AuthorCommand.h"
#include "app/author/CheckCommand.h"
#include "app/author/ColorsCommand.h"
#include "app/author/FormatCommand.h"
#include "app/author/MapCommand.h"
#include "app/author/OrientRingsCommand.h"
#include "app/author/PlaceBalloonsCommand.h"
#include "app/author/Sounds.h"
#include "app/author/TownCommand.h"
#include "app/author/ValidateCommand.h"

namespace app::author {

const std::vector<AuthorCommand>& commands() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const std::vector<AuthorCommand> all = {
        checkCommand(),
        formatCommand(),
        placeBalloonsCommand(),
        orientRingsCommand(),
        {"colors", "colors [--assets DIR] list | show ID | add BODY BELLY BEAK NECK EYE",
         "the bird colour sets of Resources/birdcolors.json: list them, show one, append a new one",
         runColors},
        {"sounds", "sounds [--wav FOLDER] [CLIP...]",
         "loudness of sound clips (all of Assets/Data/Sounds by default); --wav writes WAV copies",
         runSounds},
        townCommand(),
        validateCommand(),
        mapCommand(),
    };
    return all;
}

} // namespace app::author
