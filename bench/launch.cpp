// The game's start as a player meets it: the real executable, from the moment it is started to its
// first frame of level 1 drawn and finished (it prints its frame figures then, with
// --bench-frames 1), beside the same start with sound disabled, so the cost of sound at start is
// a ratio.
//
// Two ways of starting: in a window (SDL's offscreen driver) with OpenAL's silent null device
// against no sound device at all (a driver name that opens none), and headless with --sound (the
// null device, every clip made) against headless as it runs by default (no sound device).
//
// Cold is the first start in a fresh data folder (no saved progress yet; the files the game reads
// may still be in the system's file cache, which a benchmark cannot empty); warm is the median of
// the starts after it, in the same folder. The two commands take turns, so a drift of the
// machine's speed reaches both. The peak memory is the whole run's (the process's maximum
// resident size, as the system accounts it). $ZORVEK_LAUNCH_GAME names another build of the game
// to start (an older one, to compare); by default it is the one built beside this bench.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double firstFrameMs = 0;
    double peakMb = 0;
    bool ok = false;
};

// Starts the game with `args` and the environment plus `env`; the time until its frame figures
// appear on its standard output.
Start launch(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Start s;
    int out[2];
    if (pipe(out) != 0) return s;
    std::vector<std::string> owned;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        const bool replaced = std::any_of(env.begin(), env.end(),
                                          [&](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
        if (!replaced) owned.push_back(var);
    }
    owned.insert(owned.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& v : owned)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const char* other = std::getenv("ZORVEK_LAUNCH_GAME");
    const std::string game = other && *other ? other : ZORVEK_GAME;
    std::vector<std::string> argvOwned = args;
    argvOwned.insert(argvOwned.begin(), game);
    std::vector<char*> argv;
    for (std::string& a : argvOwned)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return s;
    }
    // The figures line starts with "frames "; the clock stops when it arrives.
    std::string seen;
    char buf[4096];
    bool found = false;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        if (found) continue;
        seen.append(buf, static_cast<size_t>(n));
        if (seen.find("frames ") != std::string::npos) {
            s.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            found = true;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    s.ok = found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_Launch(benchmark::State& state) {
    const bool headless = state.range(0) != 0;
    const int warmStarts = 7;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("zorvek-launch-" + std::to_string(getpid()));
    std::vector<std::string> common = {"--scene", "1",   "--bench-frames", "1",
                                       "--ads",   "off", "--no-analytics"};
    std::vector<std::string> soundArgs = common, quietArgs = common;
    std::vector<std::string> soundEnv = {"ALSOFT_DRIVERS=null"}, quietEnv;
    if (headless) {
        soundArgs.insert(soundArgs.end(), {"--headless", "--sound"});
        quietArgs.push_back("--headless");
    } else {
        soundEnv.push_back("SDL_VIDEODRIVER=offscreen");
        quietEnv = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=nosuchdriver"};
    }
    for (auto _ : state) {
        std::filesystem::remove_all(base);
        std::vector<double> sound, quiet, soundPeak, quietPeak;
        double coldSound = 0, coldQuiet = 0;
        for (int i = 0; i <= warmStarts; ++i) {
            auto folder = [&](const char* which) {
                const std::filesystem::path p = base / which;
                std::filesystem::create_directories(p);
                return std::vector<std::string>{"--data-dir", p.string()};
            };
            std::vector<std::string> a = soundArgs, b = quietArgs;
            const auto fa = folder("sound"), fb = folder("quiet");
            a.insert(a.end(), fa.begin(), fa.end());
            b.insert(b.end(), fb.begin(), fb.end());
            const Start x = launch(a, soundEnv);
            const Start y = launch(b, quietEnv);
            if (!x.ok || !y.ok) {
                state.SkipWithError(
                    "the game did not start and draw its first frame (is there a display driver?)");
                std::filesystem::remove_all(base);
                return;
            }
            if (i == 0) {
                coldSound = x.firstFrameMs;
                coldQuiet = y.firstFrameMs;
                continue;
            }
            sound.push_back(x.firstFrameMs);
            quiet.push_back(y.firstFrameMs);
            soundPeak.push_back(x.peakMb);
            quietPeak.push_back(y.peakMb);
        }
        std::filesystem::remove_all(base);
        state.counters["cold_ms"] = coldSound;
        state.counters["cold_silent_ms"] = coldQuiet;
        state.counters["warm_ms"] = median(sound);
        state.counters["warm_silent_ms"] = median(quiet);
        state.counters["warm_ratio"] = median(quiet) > 0 ? median(sound) / median(quiet) : 0.0;
        state.counters["cold_ratio"] = coldQuiet > 0 ? coldSound / coldQuiet : 0.0;
        state.counters["peak_mb"] = median(soundPeak);
        state.counters["peak_silent_mb"] = median(quietPeak);
    }
    state.SetLabel(headless ? "headless --sound / headless" : "offscreen, null device / no device");
}

BENCHMARK(BM_Launch)->ArgName("headless")->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
