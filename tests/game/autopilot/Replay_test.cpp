// Replays: a game recorded frame by frame plays back to the same game line and the same bird, bit for
// bit, whether the autopilot flew it or a player's keys did (pushed as the platform delivers them);
// files that are not whole replays of this version are refused with a line saying why.
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/input/InputSettings.h"
#include "engine/platform/SettingsStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/GameWatch.h"
#include "game/autopilot/Replay.h"
#include "game/data/DB.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr float kDt = inputtest::SandboxFlight::kFrameSeconds;

// What a game came to: its line and the bird's last pose, as exact bits.
struct Outcome {
    std::string line;
    std::vector<uint32_t> pose;
    float highest = 0;
    bool operator==(const Outcome& o) const { return line == o.line && pose == o.pose; }
};

Outcome outcomeOf(const game::GameWatch& watch, const engine::Object& bird, float highest) {
    Outcome o;
    o.line = watch.report().json(false);
    const engine::Vector3 p = bird.position();
    const engine::Vector3 f = bird.forward();
    for (float v : {p.x, p.y, p.z, f.x, f.y, f.z})
        o.pose.push_back(std::bit_cast<uint32_t>(v));
    o.highest = highest;
    return o;
}

// No progress (the loading scene reads it in a game as the player starts it), and the seed.
void freshStart(uint64_t seed) {
    Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
    Assets::Data::DB::Load();
    engine::Random::global().seed(seed);
}

// Plays a recorded game back into a fresh sandbox.
Outcome replayed(const game::Replay& replay) {
    freshStart(replay.seed);
    inputtest::SandboxFlight sandbox(replay.scene);
    EXPECT_TRUE(sandbox.loaded()) << sandbox.error();
    game::GameWatch watch(sandbox.world);
    game::ReplayPlayer player(sandbox.world, replay);
    float highest = -1e9f;
    while (!player.done()) {
        watch.beforeFrame(replay.frameSeconds);
        player.beforeFrame();
        sandbox.world.frame(replay.frameSeconds);
        highest = std::max(highest, sandbox.bird()->position().y);
    }
    return outcomeOf(watch, *sandbox.bird(), highest);
}

game::Replay emptyReplay(uint64_t seed) {
    game::Replay r;
    r.gameVersion = ZORVEK_VERSION;
    r.scene = "sandbox";
    r.seed = seed;
    r.frameSeconds = kDt;
    return r;
}

TEST(Replay, an_autopilot_game_replays_to_the_same_line_and_bird) {
    game::Replay replay = emptyReplay(7);
    Outcome recorded;
    {
        freshStart(replay.seed);
        inputtest::SandboxFlight sandbox;
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        game::Autopilot pilot(sandbox.world);
        game::ReplayRecorder recorder(sandbox.world, replay);
        pilot.setKeySink([&](const SDL_Event& e) { recorder.toInput(e); });
        float highest = -1e9f;
        while (!pilot.finished()) {
            pilot.beforeFrame(kDt);
            recorder.beforeFrame();
            sandbox.world.frame(kDt);
            highest = std::max(highest, sandbox.bird()->position().y);
        }
        // The pilot's report and a watch of the same game are one thing.
        recorded = outcomeOf(game::GameWatch(sandbox.world), *sandbox.bird(), highest);
        recorded.line = pilot.report().json(false);
    }
    replay.result = recorded.line;
    EXPECT_GE(game::GameWatch::kLongestGameSeconds, replay.frames.size() * kDt);

    // Through the file's bytes and back.
    std::string error;
    const std::optional<game::Replay> decoded = game::Replay::decode(replay.encode(), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_TRUE(*decoded == replay);
    EXPECT_EQ(decoded->result, recorded.line);
    // Only changes are kept: far fewer bytes than four values a frame.
    EXPECT_LT(replay.encode().size(), replay.frames.size() * 16);

    const Outcome again = replayed(*decoded);
    EXPECT_EQ(again.line, recorded.line);
    EXPECT_EQ(again.pose, recorded.pose);
    EXPECT_NE(recorded.line.find("\"deliveries\":"), std::string::npos);
}

// A player's keys, pressed and let go before given frames, pushed into the platform's queue.
using KeyScript = std::multimap<int, std::pair<std::string, bool>>;

KeyScript playersKeys() {
    KeyScript s;
    const auto hold = [&](const char* key, int from, int to) {
        s.insert({from, {key, true}});
        s.insert({to, {key, false}});
    };
    hold("Return", 0, 3); // PLAY
    // Flaps, a held flap now and then, through the whole flight.
    for (int f = 40; f < 1500; f += 30)
        hold("Space", f, f + 18);
    hold("Left", 300, 420);
    hold("Up", 520, 560);
    hold("Right", 640, 760);
    hold("Down", 800, 830);
    hold("Left Shift", 900, 940);
    return s;
}

void push(const std::string& key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = engine::InputSettings::keyCode(key);
    ASSERT_NE(e.key.keysym.sym, 0) << key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(Replay, a_game_by_a_players_keys_replays_to_the_same_bird) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const KeyScript keys = playersKeys();
    constexpr int kFrames = 1600;
    game::Replay replay = emptyReplay(3);
    Outcome recorded;
    {
        freshStart(replay.seed);
        inputtest::SandboxFlight sandbox;
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        game::GameWatch watch(sandbox.world);
        game::ReplayRecorder recorder(sandbox.world, replay);
        const float startHeight = sandbox.bird()->position().y;
        float highest = startHeight;
        for (int frame = 0; frame < kFrames; ++frame) {
            watch.beforeFrame(kDt);
            for (auto [k, end] = keys.equal_range(frame); k != end; ++k)
                push(k->second.first, k->second.second);
            recorder.beforeFrame();
            sandbox.world.frame(kDt);
            highest = std::max(highest, sandbox.bird()->position().y);
        }
        recorded = outcomeOf(watch, *sandbox.bird(), highest);
        // The keys flew the bird: it went well up.
        EXPECT_GT(highest, startHeight + 3.0f);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ASSERT_EQ(replay.frames.size(), static_cast<size_t>(kFrames));
    // Every key went down and up through the platform, in the frame it was pushed before.
    size_t events = 0;
    for (const game::ReplayFrame& f : replay.frames) {
        events += f.platform.size();
        EXPECT_TRUE(f.toInput.empty());
    }
    EXPECT_EQ(events, keys.size());
    EXPECT_EQ(replay.frames[0].platform.size(), 1u);
    // The values the keys made were kept: the roll of the held Left shows.
    EXPECT_GT(replay.frames[400].values[0], 0.5f);

    std::string error;
    const std::optional<game::Replay> decoded = game::Replay::decode(replay.encode(), error);
    ASSERT_TRUE(decoded) << error;
    const Outcome again = replayed(*decoded);
    EXPECT_EQ(again, recorded);
    EXPECT_FLOAT_EQ(again.highest, recorded.highest);

    // The replay is what flies the bird: without its keys after the first second it ends elsewhere.
    game::Replay fewer = *decoded;
    for (size_t i = 60; i < fewer.frames.size(); ++i) {
        fewer.frames[i].platform.clear();
        fewer.frames[i].values = fewer.frames[59].values;
    }
    EXPECT_NE(replayed(fewer).pose, recorded.pose);
}

// A small replay with values, a key for the input and a platform event.
game::Replay smallReplay() {
    game::Replay r = emptyReplay(5);
    r.frames.resize(40);
    for (size_t i = 10; i < 40; ++i)
        r.frames[i].values = {0.25f, -1.0f, 1.0f, 0.0f};
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    r.frames[12].toInput.push_back(*game::ReplayEvent::of(e));
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.5f;
    e.tfinger.fingerId = 2;
    r.frames[20].platform.push_back(*game::ReplayEvent::of(e));
    r.result = "{\"level\":\"sandbox\"}";
    return r;
}

class ReplayFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zorvek-replay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path dir_;
};

TEST_F(ReplayFiles, a_saved_replay_loads_as_it_was_and_leaves_no_temporary_behind) {
    const game::Replay r = smallReplay();
    std::string error;
    const std::string path = (dir_ / "game.rpl").string();
    ASSERT_TRUE(r.save(path, error)) << error;
    const std::optional<game::Replay> back = game::Replay::load(path, ZORVEK_VERSION, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == r);
    EXPECT_EQ(back->frames[20].platform.front().floats[0], 0.5f);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // Into a folder that is not there: refused, nothing written.
    EXPECT_FALSE(r.save((dir_ / "missing" / "game.rpl").string(), error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

TEST_F(ReplayFiles, broken_files_are_refused_with_a_line_saying_why) {
    const std::string good = smallReplay().encode();
    const auto withResult = [](const std::function<void(game::Replay&)>& change) {
        game::Replay r = smallReplay();
        change(r);
        return r.encode();
    };
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string otherFormat = good;
    otherFormat[game::Replay::kMagic.size()] = 2;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"empty", "", "it is not a zorvek replay"},
        {"text", "hello, this is not a replay\n", "it is not a zorvek replay"},
        {"magic only", std::string(game::Replay::kMagic), "it is cut short"},
        {"half", good.substr(0, good.size() / 2), "it is cut short"},
        {"last byte missing", good.substr(0, good.size() - 1), "it is cut short"},
        {"a byte more", good + "x", "it is damaged: there are bytes after its end"},
        {"a flipped bit", flipped, "it is damaged: its checksum does not match"},
        {"another format", otherFormat, "its replay format 2 is not the one this game reads (1)"},
        {"another version", withResult([](game::Replay& r) { r.gameVersion = "0.0.0-elsewhere"; }),
         "it was recorded by zorvek 0.0.0-elsewhere and this is zorvek " ZORVEK_VERSION
         " (a replay plays only in the version that recorded it)"},
        {"a value not a number", withResult([](game::Replay& r) {
             r.frames[30].values[1] = std::numeric_limits<float>::quiet_NaN();
         }),
         "it is damaged: a value is not a finite number"},
        {"no frame time", withResult([](game::Replay& r) { r.frameSeconds = 0.0f; }),
         "it is damaged: its frame time is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::string path = write("broken.rpl", c.bytes);
        EXPECT_FALSE(game::Replay::load(path, ZORVEK_VERSION, error));
        EXPECT_EQ(error, "cannot replay " + path + ": " + c.says);
    }
    // Every length the file could be cut to is refused, none read past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_FALSE(game::Replay::decode(std::string_view(good).substr(0, n), error)) << n;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(game::Replay::load((dir_ / "none.rpl").string(), ZORVEK_VERSION, error));
    EXPECT_EQ(error, "cannot replay " + (dir_ / "none.rpl").string() + ": there is no such file");
    EXPECT_FALSE(game::Replay::load(dir_.string(), ZORVEK_VERSION, error));
    EXPECT_EQ(error, "cannot replay " + dir_.string() + ": it is not a file");
}

// Values a game cannot produce, in a file whose checksum is right: each refused with its reason,
// in a line that never echoes what it refuses.
TEST(ReplayDecoder, values_beyond_what_the_game_produces_are_refused_with_their_reason) {
    using Change = std::function<void(game::Replay&)>;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    struct Case {
        const char* name;
        Change change;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"roll 1e30", [](game::Replay& r) { r.frames[15].values[0] = 1e30f; },
         "it is damaged: its roll value 1e+30 is outside [-1, 1]"},
        {"pitch -2", [](game::Replay& r) { r.frames[15].values[1] = -2.0f; },
         "it is damaged: its pitch value -2 is outside [-1, 1]"},
        {"a 10 KB scene name", [](game::Replay& r) { r.scene = std::string(10240, 's'); },
         "it is damaged: its scene name is 10240 bytes long (at most 64)"},
        {"a scene name with a path", [](game::Replay& r) { r.scene = "../../etc"; },
         "it is damaged: its scene name is not plain (letters, digits, '-' and '_')"},
        {"a game version with an escape", [](game::Replay& r) { r.gameVersion = "1\x1b[2J"; },
         "it is damaged: its game version holds control characters"},
        {"a 5000-byte result", [](game::Replay& r) { r.result = std::string(5000, '{'); },
         "it is damaged: its result line is 5000 bytes long (at most 4096)"},
        {"300 events in a frame",
         [&](game::Replay& r) { r.frames[12].toInput.assign(300, *game::ReplayEvent::of(key)); },
         "it is damaged: a frame has 300 events (at most 256)"},
        {"a key state of 7",
         [&](game::Replay& r) {
             game::ReplayEvent e = *game::ReplayEvent::of(key);
             e.ints[1] = 7;
             r.frames[12].toInput = {e};
         },
         "it is damaged: an event field is out of its range (7)"},
        {"a touch far off the screen",
         [&](game::Replay& r) {
             game::ReplayEvent e = *game::ReplayEvent::of(finger);
             e.floats[0] = 5e8f;
             r.frames[20].platform = {e};
         },
         "it is damaged: an event field is out of its range"},
        {"more frames than any game", [](game::Replay& r) { r.frames.resize(game::Replay::kMostFrames + 1); },
         "it is damaged: it has more frames than any game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Replay r = smallReplay();
        c.change(r);
        std::string error;
        EXPECT_FALSE(game::Replay::decode(r.encode(), error));
        EXPECT_EQ(error, c.says);
    }
    // The full travel of every stick and button still reads.
    game::Replay full = smallReplay();
    full.frames[15].values = {-1.0f, 1.0f, 1.0f, -1.0f};
    std::string error;
    EXPECT_TRUE(game::Replay::decode(full.encode(), error)) << error;
}

} // namespace
