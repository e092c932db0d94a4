/*
 * Places balloons by calling the build button of each ballonPlacerScript in a scene. run takes the
 * seed out of the arguments, or draws one, and gives editScenes a callback that seeds the global
 * random generator, runs the placers and reports the spots. While a placer runs, its onPlaced hook
 * passes each template and copy to copyOrigin, so that the provenance is in place before
 * editScenes writes the world.
 */
#include "app/author/PlaceBalloonsCommand.h"

#include "app/author/SceneEdit.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/SceneProvenance.h"
#include "game/data/DB.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/ballonScript.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

namespace app::author {

namespace {

constexpr const char* kUsage = "place-balloons [--seed N] SCENE...";
constexpr const char* kSummary =
    "places and numbers the balloons of a scene's balloon placer on its rooftops";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Runs PlaceBalloons on every balloon placer (ballonPlacerScript) of each scene: the\n"
           "balloons of an earlier placement are removed, the rooftops of the placer's scenery groups\n"
           "are found, NumbertoPlace of them are taken in a random order, and a copy of the balloon\n"
           "templates (in turn) is placed on each, numbered 1 to N. The scene is written back in the\n"
           "stable form, with the copies of a prefab template kept as instances of that prefab, and\n"
           "the command reports the count and the spots.\n\n"
           "A scene is replaced only once the whole result is built and loads again to the same\n"
           "scene; when a placer has no template or finds no rooftop, or the scene cannot be written,\n"
           "the file is left as it was.\n\n"
           "  --seed N   the random order's seed: the same seed gives the same spots and numbers;\n"
           "             without it a seed is drawn and reported\n\n"
           "SCENE is a scene of the game by name (\"sandbox\") or the path of a .json file inside a\n"
           "folder named Assets.\n\n"
           "Exit status: 0 when every scene was written, 1 when one was left as it was, 2 for a bad\n"
           "command line.\n";
}

// The copy's objects and components take the provenance of the template's, without the ids the
// template has in the scene's own file: a copy of a prefab instance stays an instance.
void copyOrigin(engine::SceneProvenance& from, const engine::Object& templ, engine::Object& copy) {
    // Template and copy are walked side by side and matched by index, so this relies on both
    // having components and children in the same order; a surplus on either side is passed over.
    // The entry is copied by value, so resetting the id leaves the template's own entry as it was.
    if (const auto* o = from.find(templ)) {
        auto origin = *o;
        if (!origin.fromPrefab) origin.id.reset();
        from.at(copy) = origin;
    }
    const auto& tc = templ.components();
    const auto& cc = copy.components();
    for (size_t i = 0; i < tc.size() && i < cc.size(); ++i) {
        if (const auto* c = from.find(*tc[i])) {
            auto origin = *c;
            if (!origin.fromPrefab) origin.id.reset();
            from.at(*cc[i]) = origin;
        }
    }
    const auto& tk = templ.children();
    const auto& ck = copy.children();
    for (size_t i = 0; i < tk.size() && i < ck.size(); ++i)
        copyOrigin(from, *tk[i], *ck[i]);
}

std::string spotText(const engine::Vector3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

// Takes "--seed N" or "--seed=N" out of the arguments.
bool takeSeed(std::vector<std::string>& args, std::optional<uint64_t>& seed, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        size_t count = 0;
        // What follows "--" is left alone, even if it looks like a seed option.
        if (args[i] == "--") break;
        if (args[i] == "--seed") {
            if (i + 1 >= args.size()) {
                error = "--seed needs a number";
                return false;
            }
            value = args[i + 1];
            count = 2;
        } else if (args[i].rfind("--seed=", 0) == 0) {
            value = args[i].substr(7);
            count = 1;
        } else {
            continue;
        }
        uint64_t n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The number has to use up the whole value: "12x" stops early, "-1" does not parse as
        // unsigned, and a number too large for 64 bits sets ec.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty()) {
            error = "--seed needs a whole number of 0 or more, not '" + value + "'";
            return false;
        }
        seed = n;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + count));
        // The erase moved the next argument to index i, so the step back makes the loop look there
        // again. For i = 0 the unsigned index wraps round and the loop's ++i brings it back to 0:
        // "--seed 7 sandbox" goes on with "sandbox" at index 0. A later seed replaces an earlier
        // one.
        --i;
    }
    return true;
}

int run(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::optional<uint64_t> seed;
    std::string seedError;
    const bool seedOk = takeSeed(args, seed, seedError);
    CommandLine line = splitArguments(args, {});
    // The seed error goes out through line.error, so answerOrRefuse treats it like other bad
    // arguments, and a request for help still wins over it.
    if (!seedOk && !line.help) line.error = seedError;
    if (auto code = answerOrRefuse(line, "place-balloons", &help)) return *code;
    if (!seed) {
        // Only the low 32 bits are kept, so the drawn seed is at most 4294967295. It is printed so
        // that the run can be repeated with --seed.
        seed =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) & 0xffffffffu;
        std::cout << "seed " << *seed << "\n";
    }
    return editScenes(line.scenes, [&](engine::World& world, std::ostream& report) -> std::string {
        // Each scene starts from the seed, so its result does not depend on the scenes before it.
        engine::Random::global().seed(*seed);
        const auto placers = buttonTargets(world, "ballonPlacerScript", "build");
        if (placers.empty()) return "no balloon placer (ballonPlacerScript) in the scene";
        auto& provenance = world.system<engine::SceneProvenance>();
        // The generator is seeded once for the scene, not for each placer, so later placers do not
        // start again from the seed.
        for (const ButtonTarget& target : placers) {
            auto& placer = static_cast<game::ballonPlacerScript&>(*target.component);
            placer.onPlaced = [&](const engine::Object& templ, engine::Object& copy) {
                copyOrigin(provenance, templ, copy);
            };
            target.component->call(target.method);
            // The hook holds references to locals of this callback, while the placer lives on in
            // the world after it returns, so it must be cleared.
            placer.onPlaced = nullptr;
            const std::string where = "placer '" + placer.object()->path() + "'";
            // A problem with one placer gives up the whole scene, including placers that already
            // ran, since the file is written only after an empty result.
            if (!placer.lastProblem().empty()) return where + ": " + placer.lastProblem();
            report << where << ": " << placer.ballonScripts.size() << " balloons on "
                   << placer.possiblePositions.size() << " rooftop spots\n";
            for (const auto& b : placer.ballonScripts)
                if (const game::ballonScript* s = b.get())
                    report << "  " << s->id << " " << spotText(s->object()->position()) << "\n";
            if (placer.ballonScripts.size() > static_cast<size_t>(Assets::Data::DB::kBalloonCount))
                report << where << ": balloons above " << Assets::Data::DB::kBalloonCount
                       << " have no item in a level's progress: they pop, but come back at the next start\n";
        }
        return "";
    });
}

} // namespace

AuthorCommand placeBalloonsCommand() {
    return {"place-balloons", kUsage, kSummary, &run};
}

} // namespace app::author
