// The two halves of scripts/kill-saves, one program:
//   zorvek-save-child save FILE   loads the progress in the store FILE and then saves without
//                                 end, each save numbered one higher than the last (every saved
//                                 member holds the number); prints each number once its save
//                                 has returned. Meant to be killed.
//   zorvek-save-child check FILE KNOWN LAST
//                                 loads FILE as the game's next launch would and checks that it
//                                 holds one whole save, numbered KNOWN (the last one found) or
//                                 higher, LAST (the last one the killed child saw returned) or
//                                 the one after; prints the number found.
// Exit codes: 0 good, 1 a broken promise (said on stderr), 2 bad arguments.
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextResources.h"
#include "game/data/DB.h"
#include "tests/support/SaveGenerations.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Assets::Data::DB;
namespace fs = std::filesystem;

std::vector<std::string> lines;

int fail(const std::string& what) {
    std::fprintf(stderr, "kill-saves: %s\n", what.c_str());
    for (const std::string& l : lines)
        std::fprintf(stderr, "  log: %s\n", l.c_str());
    return 1;
}

bool number(std::string_view text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

[[noreturn]] void save(const fs::path& file) {
    DB::useStore(std::make_shared<engine::SettingsStore>(file));
    DB::Load();
    int32_t g = DB::XP;
    for (;;) {
        testsupport::stampGeneration(++g);
        DB::Save();
        std::printf("%d\n", g);
        std::fflush(stdout);
    }
}

int check(const fs::path& file, long known, long last) {
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            return fail("the store was set aside as " + entry.path().string());
    auto store = std::make_shared<engine::SettingsStore>(file);
    if (!lines.empty()) return fail("opening the store logged a line");
    DB::useStore(store);
    long found = 0;
    if (store->has(DB::kXPKey)) {
        DB::Load();
        if (!lines.empty()) return fail("loading the progress logged a line");
        std::optional<int32_t> g = testsupport::agreedGeneration();
        if (!g) return fail("the store holds a mix of two saves");
        found = *g;
    } else {
        for (std::string_view key : testsupport::kSavedKeysBesidesXP)
            if (store->has(key)) return fail("\"" + std::string(key) + "\" was saved without XP");
    }
    if (found < known)
        return fail("save " + std::to_string(found) + " found after save " + std::to_string(known));
    if (found != last && found != last + 1)
        return fail("save " + std::to_string(found) + " found, the child last finished save " +
                    std::to_string(last));
    std::printf("%ld\n", found);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(false);
    engine::Log::attach([](std::string_view l) { lines.emplace_back(l); });
    engine::TextResources::setAssetsRoot(ZORVEK_SOURCE_ASSETS);
    const std::vector<std::string> args(argv + 1, argv + argc);
    long known = 0, last = 0;
    if (args.size() == 2 && args[0] == "save") save(args[1]);
    if (args.size() == 4 && args[0] == "check" && number(args[2], known) && number(args[3], last))
        return check(args[1], known, last);
    std::fprintf(stderr, "usage: zorvek-save-child save FILE | check FILE KNOWN LAST\n");
    return 2;
}
