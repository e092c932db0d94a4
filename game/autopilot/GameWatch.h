#pragma once
// What a timed game comes to, as someone watching the screen would count it: the score, the
// deliveries by the stars of the message carried, the balloons popped, the letters taken, the
// races won and the crashes. The autopilot and a replay both watch their game with it, frame by
// frame, so a replay reports the very line its recording did.
#include "engine/core/Handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
} // namespace engine

namespace game {

class BirdController;
class ballonScript;
class perchScript;
class raceScript;

// What one game came to.
struct AutopilotReport {
    std::string level;
    uint64_t seed = 0;
    int score = 0;
    int deliveries = 0;
    // Deliveries of one, two and three stars.
    int byStars[3] = {0, 0, 0};
    int balloons = 0;
    int letters = 0;
    int racesWon = 0;
    int crashes = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;

    // One line of JSON; without the wall time when `withWall` is false (it differs run to run).
    std::string json(bool withWall = true) const;
};

class GameWatch {
public:
    // The longest a game may take before the watch calls it over (the extra time included).
    static constexpr double kLongestGameSeconds = 300.0;

    explicit GameWatch(engine::World& world);

    // The scene has a timed game and a bird to watch, and both are still there: the watch holds
    // handles, so a game controller or bird destroyed mid-game ends the watching (the game is
    // over for it) instead of leaving it reading freed memory.
    bool watching() const { return game_ && bird_; }
    // Looks at the game before the next frame of `dt` seconds.
    void beforeFrame(float dt);
    // The game was on and is over (or took far too long).
    bool over() const { return over_; }
    const AutopilotReport& report() const { return report_; }

    // The watched game controller and bird; null once gone.
    perchScript* game() const;
    BirdController* bird() const;

private:
    // Takes the game's figures as they stand.
    void count(const perchScript& game, const BirdController& bird);

    engine::Ref<perchScript> game_;
    engine::Ref<BirdController> bird_;
    std::vector<engine::Ref<ballonScript>> balloons_;
    std::vector<engine::Ref<raceScript>> races_;
    std::vector<bool> wasWon_;
    bool sawGame_ = false;
    bool crashing_ = false;
    bool over_ = false;
    int lastDeliveries_ = 0;
    int lastStars_ = 0;
    AutopilotReport report_;
};

} // namespace game
