#pragma once
// The progress made in one level. The seven flags only ever go from false to true.
#include "game/data/CollectItem.h"
#include "game/data/RecordList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Assets::Data {

class RecordFields;

class LevelModel {
public:
    int32_t LevelId = 0;
    // Delivery stars: some game of this level ended with at least 3, 5, 7 deliveries.
    bool Delivery1 = false;
    bool Delivery2 = false;
    bool Delivery3 = false;
    // The level's ring races that have been won.
    bool BlueRace = false;
    bool YellowRace = false;
    bool PurpleRace = false;
    // All six letters were collected within one game.
    bool Letters = false;
    // One item per balloon of the level.
    RecordList<CollectItem> Ballons;
    // Hidden items: kept and stored, read by nothing yet.
    RecordList<CollectItem> SecretItems;
    // Kept and stored; nothing counts it yet.
    int32_t TimesPlayed = 0;
    // Deliveries over all games of this level.
    int32_t DeliveriesMade = 0;
    // Best score of one game in this level, without the star bonuses.
    int32_t HighScore = 0;
    // The placement of the level's balloons that the items of `Ballons` were recorded in (their
    // numbers and spots, as one text); none until a balloon is recorded popped. Balloons placed
    // anew take other spots under the same numbers: items of another placement mark no balloon.
    std::optional<std::string> BalloonLayout;

    // The members in their stored order.
    void describe(RecordFields& f);
};

} // namespace Assets::Data
