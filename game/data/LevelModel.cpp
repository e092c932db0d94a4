/*
 * Hands every stored member of a level record to a visitor by reference, so one walk serves both
 * writing and reading; the call order sets the order in the written JSON, and each string is the
 * key for reading back.
 */
#include "game/data/LevelModel.h"

#include "game/data/RecordFields.h"

namespace Assets::Data {

void LevelModel::describe(RecordFields& f) {
    f.field("LevelId", LevelId);
    f.field("Delivery1", Delivery1);
    f.field("Delivery2", Delivery2);
    f.field("Delivery3", Delivery3);
    f.field("BlueRace", BlueRace);
    f.field("YellowRace", YellowRace);
    f.field("PurpleRace", PurpleRace);
    f.field("Letters", Letters);
    f.field("Ballons", Ballons);
    f.field("SecretItems", SecretItems);
    f.field("TimesPlayed", TimesPlayed);
    f.field("DeliveriesMade", DeliveriesMade);
    f.field("HighScore", HighScore);
    f.field("BalloonLayout", BalloonLayout);
}

} // namespace Assets::Data
