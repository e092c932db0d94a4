#include "game/autopilot/GameWatch.h"

#include "engine/core/Assert.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "game/flight/BirdController.h"
#include "game/flight/BirdState.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"

#include <algorithm>
#include <cstdio>

namespace game {

std::string AutopilotReport::json(bool withWall) const {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf,
                          "{\"level\":\"%s\",\"seed\":%llu,\"score\":%d,\"deliveries\":%d,"
                          "\"stars\":[%d,%d,%d],\"balloons\":%d,\"letters\":%d,\"races_won\":%d,"
                          "\"crashes\":%d,\"sim_seconds\":%.3f",
                          level.c_str(), static_cast<unsigned long long>(seed), score, deliveries, byStars[0],
                          byStars[1], byStars[2], balloons, letters, racesWon, crashes, simulatedSeconds);
    if (withWall) n += std::snprintf(buf + n, sizeof buf - n, ",\"wall_seconds\":%.3f", wallSeconds);
    std::snprintf(buf + n, sizeof buf - n, "}");
    return buf;
}

GameWatch::GameWatch(engine::World& world) {
    std::vector<perchScript*> games;
    world.findAll(games);
    if (!games.empty()) game_ = games.front();
    std::vector<BirdController*> birds;
    world.findAll(birds);
    if (!birds.empty()) bird_ = birds.front();
    std::vector<raceScript*> races;
    world.findAll(races, true);
    for (raceScript* r : races) {
        races_.push_back(engine::Ref<raceScript>(r));
        // A race already won at this point must not count, so its state is kept to compare
        // against.
        wasWon_.push_back(r->won());
    }
    if (!watching()) over_ = true;
}

perchScript* GameWatch::game() const {
    return game_.get();
}

BirdController* GameWatch::bird() const {
    return bird_.get();
}

void GameWatch::beforeFrame(float dt) {
    if (over_) return;
    perchScript* game = game_.get();
    const BirdController* bird = bird_.get();
    if (!game || !bird) {
        // The game controller or the bird went with its object: nothing is left to watch, and the
        // figures stay as the last frame left them.
        over_ = true;
        return;
    }
    ZV_ASSERT(
        !game->world().inFrame(),
        "the autopilot, a watch or a replay looked at its game from inside a frame; they run between frames");
    report_.simulatedSeconds += dt;
    if (game->inGame() && !sawGame_) {
        sawGame_ = true;
        // The balloons in the air when the clock starts (collected ones are gone by then).
        std::vector<ballonScript*> shown;
        game->world().findAll(shown);
        for (ballonScript* b : shown)
            balloons_.push_back(engine::Ref<ballonScript>(b));
    }
    if (sawGame_ && !game->inGame()) {
        // The game ended inside the last frame: what that frame brought (a delivery, a balloon,
        // the last points) is counted too, so the score is the one the results screen receives.
        count(*game, *bird);
        over_ = true;
        return;
    }
    if (report_.simulatedSeconds > kLongestGameSeconds) {
        over_ = true;
        return;
    }
    count(*game, *bird);
}

void GameWatch::count(const perchScript& game, const BirdController& bird) {
    report_.score = game.XP;
    if (game.deliveries > lastDeliveries_) {
        const int stars = std::clamp(lastStars_, 1, 3);
        report_.byStars[stars - 1] += game.deliveries - lastDeliveries_;
        lastDeliveries_ = game.deliveries;
        report_.deliveries = lastDeliveries_;
    }
    lastStars_ = game.carriedStars();
    if (sawGame_) {
        report_.letters = std::max(report_.letters, static_cast<int>(game.lettersTaken().size()));
        // A popped balloon is gone from the sky.
        report_.balloons =
            static_cast<int>(std::count_if(balloons_.begin(), balloons_.end(), [](const auto& b) {
                const ballonScript* s = b.get();
                return !s || s->popped();
            }));
    }
    for (size_t i = 0; i < races_.size(); ++i) {
        const raceScript* r = races_[i].get();
        const bool won = r && r->won();
        if (won && !wasWon_[i]) ++report_.racesWon;
        wasWon_[i] = won;
    }
    const BirdState* s = bird.currentState();
    const bool crashing = s && s->toString() == "Crashing";
    if (crashing && !crashing_) ++report_.crashes;
    crashing_ = crashing;
}

} // namespace game
