// The authoring command: tools that level and content authors run on scene and resource files,
// on top of the same engine and game libraries as the game.
#include "app/author/AuthorCommand.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

void usage(std::ostream& out) {
    out << "usage: zorvek-author COMMAND [ARGUMENTS...]\n\ncommands:\n";
    for (const auto& c : app::author::commands())
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "  --help\n      this text\n\n"
           "zorvek-author COMMAND --help (or: zorvek-author help COMMAND) tells more of one command.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        usage(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // "help COMMAND" is that command's own help.
        if (args.size() > 1)
            for (const auto& c : app::author::commands())
                if (c.name == args[1]) return c.run({"--help"});
        usage(std::cout);
        return 0;
    }
    for (const auto& c : app::author::commands()) {
        if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    std::cerr << "zorvek-author: unknown command '" << args[0] << "'\n\n";
    usage(std::cerr);
    return 2;
}
