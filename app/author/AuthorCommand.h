#pragma once
// One subcommand of zorvek-author: its name, a one-line summary and usage for --help, and the
// function that runs it. Each command lives in a file of its own and is listed once in
// AuthorCommands.cpp.
#include <string>
#include <string_view>
#include <vector>

namespace app::author {

struct AuthorCommand {
    std::string_view name;
    // Usage line shown by --help, e.g. "check SCENE...".
    std::string_view usage;
    std::string_view summary;
    // Runs the command with the arguments after its name; returns the process exit code
    // (0 success, 1 a problem found or a failure, 2 a bad command line).
    int (*run)(const std::vector<std::string>& args);
};

// Every command, in the order --help lists them.
const std::vector<AuthorCommand>& commands();

} // namespace app::author
