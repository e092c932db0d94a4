/*
 * Turns the command-line arguments into one AppOptions value and supplies the help text. The
 * parser walks the arguments once from left to right, lets a flag that takes a value consume the
 * argument after it, and stops at the first one it rejects with a one-line error. Combinations of
 * flags are tested only after that walk, so the order in which they were typed does not matter
 * there. In an Emscripten build pageOption narrows the set: the parser refuses the names it
 * excludes, and the help drops their lines.
 */
#include "app/AppOptions.h"

#include <charconv>

namespace app {

namespace {
// Succeeds only when the whole text is one number that fits T. from_chars skips no leading spaces
// and takes no plus sign, and it stops at the first character it can't use, so "12x" leaves p
// short of the end and fails. Empty and overflowing text come back with an error code. After a
// false result out may already hold the leading digits, so callers must not use it.
template <class T> bool parseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
} // namespace

std::string AppOptions::usage() {
#ifdef __EMSCRIPTEN__
    // In a page the options come from the address (?scene=blank&headless), and those that name a
    // folder or a file of this machine have no place there: they are left out of the help.
    std::string page = "options go in the page's address: ?scene=NAME&bench-frames=300&headless\n";
    const std::string all = desktopUsage();
    bool skipping = false;
    // Starting after the first newline drops the desktop "usage:" line, which the page's own first
    // line replaces.
    for (size_t at = all.find('\n') + 1; at < all.size();) {
        const size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end - at);
        // If the last line had no newline, find gives npos; jumping to the end of the text then
        // ends the loop.
        at = end == std::string::npos ? all.size() : end + 1;
        // Two spaces and two dashes mark the first line of an option; further lines of its
        // description are indented deeper and keep the current skipping state, so a description
        // stays or goes with its option. For "  --data-dir DIR" the space after the name is at 12,
        // so substr(4, 8) gives "data-dir".
        if (line.rfind("  --", 0) == 0) skipping = !pageOption(line.substr(4, line.find(' ', 4) - 4));
        if (!skipping) page += line + "\n";
    }
    return page;
#else
    return desktopUsage();
#endif
}

// Takes the name without its dashes. This is a list of exclusions, so an unknown name also gives
// true and is left for the parser to report as an unknown option.
bool AppOptions::pageOption(const std::string& name) {
    return name != "data-dir" && name != "screenshot" && name != "record" && name != "replay";
}

// The layout is read by usage() in a page build: keep one heading line first, start an option with
// exactly two spaces and its dashes, and indent the continuation lines further.
std::string AppOptions::desktopUsage() {
    return "usage: zorvek [options]\n"
           "  --scene NAME        start in scene NAME (Assets/Scenes/NAME.json); without it the game\n"
           "                      starts in \"loading\", which goes on to the player's saved level\n"
           "  --data-dir DIR      keep the player's progress and log in DIR\n"
           "                      (default: $ZORVEK_DATA_DIR, else $XDG_DATA_HOME/zorvek, else "
           "~/.local/share/zorvek)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --headless          run without a window or sound, as fast as possible\n"
           "  --sound             with --headless: play through a silent sound device and make every\n"
           "                      clip, as a window does (headless runs otherwise make none)\n"
           "  --frames N          quit after N frames\n"
           "  --screenshot FILE   write the frame after --frames frames (default 60) to FILE (PNG) in an\n"
           "                      existing folder, then quit\n"
           "  --bench-frames N    run N frames and print the median, p95, p99 and longest frame time\n"
           "                      (each frame timed until the GPU has drawn it)\n"
           "  --fps N             draw at most N frames a second (default 120; 0: no cap; --headless,\n"
           "                      --frames and --bench-frames runs are never capped)\n"
           "  --touch-controls W  'always' keeps the on-screen stick and buttons shown; 'auto' (the\n"
           "                      default) fades them after a few seconds of keyboard or controller play\n"
           "  --shadows Q         sun shadows: auto (default: the best that keeps frames within\n"
           "                      16.7 ms), high (a soft-edged shadow map), low (drop shadows only)\n"
           "  --seed N            seed the random source (for repeatable runs)\n"
           "  --autopilot         the autopilot plays the scene's game; in a window a demo that quits\n"
           "                      on any key or click; with --headless it prints one JSON line a game\n"
           "  --games K           with --headless --autopilot: K games, seeds N, N+1, ... (default 1)\n"
           "  --save              autopilot games keep the player's progress (not kept by default)\n"
           "  --record FILE       with --headless --autopilot: write the game's replay to FILE\n"
           "  --replay FILE       play the replay in FILE back headless and print its game line\n"
           "  --ads MODE          house adverts: on (default), off (no advert ever loads), or try the\n"
           "                      game's answer to advert trouble: nofill, failshow, noreward\n"
           "                      (default: $ZORVEK_ADS, else on)\n"
           "  --no-analytics      write no analytics file (also $ZORVEK_ANALYTICS=off); events are\n"
           "                      otherwise kept in analytics.jsonl in the data folder, never sent\n"
           "  --version           print the version\n"
           "  --help              print this help\n";
}

// The match is exact and case-sensitive, so "Off" is refused. A new mode also has to be added to
// the --ads error text in parse and to the help.
bool AppOptions::isAdsMode(const std::string& mode) {
    return mode == "on" || mode == "off" || mode == "nofill" || mode == "failshow" || mode == "noreward";
}

// Expects the arguments without the program name, since index 0 is already read as an option. A
// repeated flag overwrites its earlier value. --help and --version only set a field, so a bad
// argument after them still makes the parse fail.
std::optional<AppOptions> AppOptions::parse(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so that the loop doesn't read it again as an option. The pointer
        // refers into args and nothing is copied; null means that the arguments ran out and error
        // is already set, so callers just return nullopt.
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
#ifdef __EMSCRIPTEN__
        // Comes before the chain of flags, so the excluded options never reach their branches in a
        // page.
        if (a.rfind("--", 0) == 0 && !pageOption(a.substr(2))) {
            error = "'" + a.substr(2) +
                    "' is not an option of the page: the page keeps the progress in the "
                    "browser's own storage and writes no files";
            return std::nullopt;
        }
#endif
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--sound") {
            o.sound = true;
        } else if (a == "--data-dir") {
            const std::string* v = value("--data-dir");
            if (!v) return std::nullopt;
            // An empty dataDir stands for the default folder, so an empty value would otherwise
            // pass silently for no option at all.
            if (v->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--scene") {
            const std::string* v = value("--scene");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--frames" || a == "--bench-frames") {
            // Two flags share this branch; passing a itself makes the message name the one that
            // was typed.
            const std::string* v = value(a.c_str());
            if (!v) return std::nullopt;
            long n = 0;
            if (!parseNumber(*v, n) || n <= 0) {
                error = a + " needs a positive whole number, not '" + *v + "'";
                return std::nullopt;
            }
            (a == "--frames" ? o.frames : o.benchFrames) = n;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--save") {
            o.save = true;
        } else if (a == "--record" || a == "--replay") {
            const std::string* v = value(a.c_str());
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a file name";
                return std::nullopt;
            }
            (a == "--record" ? o.record : o.replay) = *v;
        } else if (a == "--games") {
            const std::string* v = value("--games");
            if (!v) return std::nullopt;
            long n = 0;
            if (!parseNumber(*v, n) || n <= 0) {
                error = "--games needs a positive whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.games = n;
        } else if (a == "--fps") {
            const std::string* v = value("--fps");
            if (!v) return std::nullopt;
            int n = 0;
            // Zero is let through here, unlike for the frame counts, because it means no cap. "-1"
            // does parse as an int and is caught by the range test; 1000 is the highest value
            // accepted.
            if (!parseNumber(*v, n) || n < 0 || n > 1000) {
                error = "--fps needs a whole number from 0 (no cap) to 1000, not '" + *v + "'";
                return std::nullopt;
            }
            o.fps = n;
        } else if (a == "--shadows") {
            const std::string* v = value("--shadows");
            if (!v) return std::nullopt;
            if (*v != "auto" && *v != "high" && *v != "low") {
                error = "--shadows needs 'auto', 'high' or 'low', not '" + *v + "'";
                return std::nullopt;
            }
            o.shadows = *v;
        } else if (a == "--touch-controls") {
            const std::string* v = value("--touch-controls");
            if (!v) return std::nullopt;
            if (*v != "always" && *v != "auto") {
                error = "--touch-controls needs 'always' or 'auto', not '" + *v + "'";
                return std::nullopt;
            }
            // "auto" writes false, so a later --touch-controls auto undoes an earlier always.
            o.touchControlsShown = *v == "always";
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return std::nullopt;
            uint64_t n = 0;
            // No range test is needed: from_chars takes no minus sign for an unsigned type, so
            // "-1" fails to parse, and 0 is a valid seed because an absent one is an empty
            // optional.
            if (!parseNumber(*v, n)) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v) return std::nullopt;
            // The checks after the loop read an empty name as no screenshot wanted.
            if (v->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else if (a == "--ads") {
            const std::string* v = value("--ads");
            if (!v) return std::nullopt;
            if (!isAdsMode(*v)) {
                error = "--ads needs on, off, nofill, failshow or noreward, not '" + *v + "'";
                return std::nullopt;
            }
            o.ads = *v;
        } else if (a == "--no-analytics") {
            o.noAnalytics = true;
        } else if (a == "--size") {
            const std::string* v = value("--size");
            if (!v) return std::nullopt;
            auto x = v->find('x');
            int w = 0, h = 0;
            // "1280x720" splits at index 4 into "1280" and "720". Only the first x splits, so
            // "1280x720x2" leaves "720x2", which parseNumber refuses. The order of the tests
            // matters: the split is used only once an x was found, and the ranges are compared
            // only when both numbers were read.
            if (x == std::string::npos || !parseNumber(v->substr(0, x), w) ||
                !parseNumber(v->substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT between 64 and 16384, like 1280x720, not '" + *v + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window: a --headless run draws nothing";
        return std::nullopt;
    }
    if (!o.record.empty() && !(o.headless && o.autopilot)) {
        error = "--record goes with --headless --autopilot";
        return std::nullopt;
    }
    // Compares the value and not the presence of the flag, so an explicit --games 1 is accepted.
    if (!o.record.empty() && (o.games != 1 || o.save)) {
        error = "--record writes one game from no saved progress: drop --games and --save";
        return std::nullopt;
    }
    // o.seed is tested for presence, so --seed 0 conflicts with a replay just as another seed
    // does.
    if (!o.replay.empty() && (o.autopilot || !o.scene.empty() || o.seed || !o.record.empty() || o.save)) {
        error =
            "--replay plays the scene and seed the file names: drop --autopilot, --scene, --seed, --record "
            "and --save";
        return std::nullopt;
    }
    if (!o.replay.empty()) o.headless = true;
    // Fills in 60 only when --frames was not given: --screenshot a.png --frames 5 keeps 5. A given
    // count can't be 0, as its branch refuses that.
    if (!o.screenshot.empty() && !o.frames) o.frames = 60;
    return o;
}

} // namespace app
