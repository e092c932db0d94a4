#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool sound = false;           // headless runs open a (silent) sound device and make the clips
    std::string dataDir;          // empty: the default folder
    std::string scene;            // empty: the start scene
    std::optional<long> frames;   // quit after this many frames
    std::optional<uint64_t> seed; // random seed; a fresh one when absent
    std::string screenshot;       // write the frame after `frames` frames to this PNG, then quit
    int width = 1280, height = 720;
    bool autopilot = false;          // the autopilot plays the scene's game
    long games = 1;                  // headless autopilot: games to play, one after another
    bool save = false;               // autopilot games keep the player's progress
    std::string record;              // headless autopilot: write the game's replay to this file
    std::string replay;              // play this replay back headless and print its game line
    std::optional<long> benchFrames; // run this many frames and print frame-time figures
    int fps = 120;                   // frame cap of windowed play; 0: none
    bool touchControlsShown = false; // the touch controls never fade
    std::string shadows = "auto";    // sun shadow quality: "auto", "high" or "low"

    // House adverts: "on", "off" (none ever loads), or a trouble to try: "nofill", "failshow",
    // "noreward". Unset: $ZORVEK_ADS, else "on".
    std::optional<std::string> ads;
    // No analytics file is written (also $ZORVEK_ANALYTICS=off).
    bool noAnalytics = false;

    // The advert modes --ads takes.
    static bool isAdsMode(const std::string& mode);

    // Parses argv; on a bad flag returns nullopt and sets `error` to one line.
    static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
    // The options a page's address may give: not those that name a folder or a file.
    static bool pageOption(const std::string& name);
    static std::string desktopUsage();
};

} // namespace app
