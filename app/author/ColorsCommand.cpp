// zorvek-author colors: the colour-set resource from the command line, the same operations as the
// colour set editor's scene: list the sets, show one, append a new one and write the file back.
#include "app/author/ColorsCommand.h"

#include "engine/platform/TextResources.h"
#include "game/data/BirdColor.h"
#include "game/menus/editor/ColorSetFile.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <optional>

namespace app::author {

namespace {

using Assets::Data::BirdColor;
using Assets::Data::RecordList;
using game::ColorSetFile;

constexpr const char* kUsage =
    "usage: zorvek-author colors [--assets DIR] list\n"
    "       zorvek-author colors [--assets DIR] show ID\n"
    "       zorvek-author colors [--assets DIR] add BODY BELLY BEAK NECK EYE\n"
    "  Colours are six hexadecimal digits RRGGBB (a leading # is allowed). The assets folder is\n"
    "  DIR, else $ZORVEK_ASSETS, else the game's own; the file is Resources/birdcolors.json in it.\n";
// In the order of add's arguments: kParts[i] names args[i + 1] when a colour is refused.
constexpr std::array<const char*, 5> kParts = {"BODY", "BELLY", "BEAK", "NECK", "EYE"};

// Exit code 2 and the usage text are for a command line that can't be understood; failed() returns
// 1 without the usage, for a well-formed command that could not be carried out.
int badCommandLine(const std::string& problem) {
    std::cerr << "zorvek-author colors: " << problem << "\n" << kUsage;
    return 2;
}

int failed(const std::string& problem) {
    std::cerr << "zorvek-author colors: " << problem << "\n";
    return 1;
}

// An absent colour is printed as the word null, so its column is never blank.
std::string text(const std::optional<std::string>& t) {
    return t ? *t : "null";
}

// setw holds for the next item only and has to be repeated, while left stays set on the stream.
// The widths must match those in printHeader.
void printSet(std::ostream& out, const BirdColor& c) {
    out << std::left << std::setw(4) << c.Id << std::setw(8) << text(c.body) << std::setw(8) << text(c.belly)
        << std::setw(8) << text(c.beak) << std::setw(8) << text(c.neck) << std::setw(8) << text(c.eye)
        << std::setw(8) << c.xp << (c.locked ? "locked" : "open") << "\n";
}

void printHeader(std::ostream& out) {
    out << std::left << std::setw(4) << "Id" << std::setw(8) << "body" << std::setw(8) << "belly"
        << std::setw(8) << "beak" << std::setw(8) << "neck" << std::setw(8) << "eye" << std::setw(8) << "xp"
        << "state\n";
}

// Refuses empty text, trailing characters as in "7a", values below 1 and anything above
// 2147483647.
std::optional<int32_t> positiveId(const std::string& s) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 1) return std::nullopt;
    return v;
}

} // namespace

int runColors(const std::vector<std::string>& argsIn) {
    // A copy, so that --assets and its folder can be erased and the operation always ends up at
    // index 0.
    std::vector<std::string> args = argsIn;
    std::string assets;
    // An empty variable counts as unset. --assets is read afterwards and so wins over it.
    if (const char* env = std::getenv("ZORVEK_ASSETS"); env && *env) assets = env;
    // Recognised only in first place; after the operation it counts as one of that operation's
    // arguments.
    if (!args.empty() && args[0] == "--assets") {
        if (args.size() < 2) return badCommandLine("--assets needs a folder");
        assets = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return badCommandLine("which operation: list, show or add?");
    const std::string op = args[0];
    // Counts the operation word itself, so add needs 1 + 5 = 6, and 0 marks an unknown operation.
    // The message below subtracts the word again: a bare "show" reports that it takes 1 argument,
    // not 0.
    const size_t wanted = op == "list" ? 1 : op == "show" ? 2 : op == "add" ? 6 : 0;
    if (wanted == 0) return badCommandLine("unknown operation '" + op + "'");
    if (args.size() != wanted)
        return badCommandLine(op + " takes " + std::to_string(wanted - 1) + " argument" +
                              (wanted == 2 ? "" : "s") + ", not " + std::to_string(args.size() - 1));

    std::optional<int32_t> id;
    std::array<std::optional<std::string>, 5> colors;
    // The assignment inside the condition fills id for show alone, which is what makes the later
    // *id valid there.
    if (op == "show" && !(id = positiveId(args[1])))
        return badCommandLine("ID must be a whole number from 1, not '" + args[1] + "'");
    if (op == "add") {
        // All five colours are checked before the file is even read, so a mistyped one leaves it
        // untouched.
        for (size_t i = 0; i < kParts.size(); ++i)
            if (!(colors[i] = ColorSetFile::colorText(args[i + 1])))
                return badCommandLine(std::string(kParts[i]) + " colour '" + args[i + 1] +
                                      "' is not six hexadecimal digits RRGGBB (for example 8B5A3C)");
    }

    // Has to come before the path is asked for, so that the chosen folder decides which file is
    // read and written. With no folder given the root is left as it is.
    if (!assets.empty()) engine::TextResources::setAssetsRoot(assets);
    const std::filesystem::path file = ColorSetFile::path();
    RecordList<BirdColor> sets;
    std::string error;
    if (!ColorSetFile::read(file, sets, error)) return failed(error);

    if (op == "list") {
        printHeader(std::cout);
        // An entry can be null, so it is tested before it is dereferenced.
        for (const auto& c : *sets)
            if (c) printSet(std::cout, *c);
        std::cout << sets->size() << " colour sets in " << file.string() << "\n";
        return 0;
    }
    if (op == "show") {
        const std::shared_ptr<BirdColor> c = ColorSetFile::find(sets, *id);
        if (!c)
            return failed("no colour set has Id " + std::to_string(*id) + " in " + file.string() +
                          " (it has " + std::to_string(sets->size()) + ")");
        std::cout << "Id      " << c->Id << "\nbody    " << text(c->body) << "\nbelly   " << text(c->belly)
                  << "\nbeak    " << text(c->beak) << "\nneck    " << text(c->neck) << "\neye     "
                  << text(c->eye) << "\nxp      " << c->xp << "\nlocked  " << (c->locked ? "true" : "false")
                  << "\n";
        return 0;
    }
    // Changes only the list in memory; the write below stores it. The success line comes after
    // that write, so a failed one prints just the error and exits with 1.
    const std::shared_ptr<BirdColor> added = ColorSetFile::append(sets, colors);
    if (!ColorSetFile::write(file, sets, error)) return failed(error);
    std::cout << "added set " << added->Id << " to " << file.string() << ": locked, unlocks above "
              << added->xp << " XP\n";
    return 0;
}

} // namespace app::author
