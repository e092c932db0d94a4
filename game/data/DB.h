#pragma once
// The one store of the player's progress and settings for the whole process. It has no
// instances: every member is process-wide, survives scene loads and is read and written directly
// by the components. Load fills the members from the settings store once per launch; Save writes
// them all back and flushes, so that a save reaches the file whole or not at all.
#include "game/data/BirdColor.h"
#include "game/data/CollectItem.h"
#include "game/data/LevelLock.h"
#include "game/data/LevelModel.h"
#include "game/data/RecordList.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace Assets::Data {

class DB {
public:
    DB() = delete;

    // Keys of the settings store; a level's record is stored under kLevelKeyPrefix + its number.
    static constexpr std::string_view kTutDoneKey = "TutDone";
    static constexpr std::string_view kXPKey = "XP";
    static constexpr std::string_view kLevelIDKey = "LevelID";
    static constexpr std::string_view kGoAdsKey = "GoAds";
    static constexpr std::string_view kLastAdKey = "lastAd";
    static constexpr std::string_view kLevelKeyPrefix = "Level";
    static constexpr std::string_view kLevelLocksKey = "LevelLocks";
    static constexpr std::string_view kBirdColorsKey = "BirdColors";
    static constexpr std::string_view kBirdColorKey = "BirdColor";
    // The text resource with the colour sets a first start begins with.
    static constexpr std::string_view kColorSetResource = "birdcolors";
    // Items of a new level record.
    static constexpr int32_t kBalloonCount = 50;
    static constexpr int32_t kSecretItemCount = 3;

    // Progress record of the current level.
    static std::shared_ptr<LevelModel> currentlevel;
    // Number of the current level; level scenes are named by it in decimal digits.
    static int32_t currentLevelID;
    // Total experience points over all games; drives all unlocking.
    static int32_t XP;
    // Player options for this run only: never stored, every launch starts with these values.
    static bool sound;
    static float music;
    static bool ivert;
    static bool ihorz;
    // Counter for the interstitial advert at the end of a game.
    static int32_t GOAds;
    // When the rewarded extra-time advert was last offered, local time; year 1 until loaded.
    static std::chrono::local_seconds lastAd;
    // Lock state of every level, in level order.
    static RecordList<LevelLock> levelLocks;
    // All colour sets, locked and unlocked.
    static RecordList<BirdColor> birdColors;
    // The colour set the bird wears: an item of birdColors or a record of its own.
    static std::shared_ptr<BirdColor> currentColor;
    // 1 when the tutorial is not to be shown any more.
    static int32_t TutDone;

    // Fills every stored member from the settings store. A value that is absent, of the wrong
    // kind, beyond 32 bits or not JSON of the expected shape falls back to its default.
    static void Load();
    static void LoadLevelLocks();
    // Brings in the record of currentLevelID, or a new one (stored only by the next Save).
    static void LoadLevels();
    // Brings in the record of `level` without making it the current level: a level played that the
    // player could not have picked (a locked one, opened by name) is recorded under its own number
    // while "LevelID" keeps the player's level.
    static void LoadLevel(int32_t level);
    // The level whose record is in currentlevel, and under whose key Save writes it: the current
    // level unless LoadLevel brought in another.
    static int32_t recordLevelID() { return recordLevel_ ? recordLevel_ : currentLevelID; }
    // The record is the current level's again (members set afresh by hand, as tests do).
    static void fileUnderCurrentLevel() { recordLevel_ = 0; }
    // Always leaves a colour-set list and a current set: without a usable resource, or without a
    // set of Id 1, a built-in set 1 is used and one log line says why.
    static void LoadBirdColors();
    // Writes every stored member and flushes them in one transaction. While a game is open the
    // level record and XP are written as they stood when it began: nothing of a game in play (a
    // popped balloon, a won race, the letters) reaches the store before the game is counted. When
    // the store file was replaced since the last look, nothing is written: the progress is read
    // again from the new file (SaveNotice then says so).
    static void Save();

    // A game in play changes the level record in place (balloon items, race flags, Letters). A
    // game counts only when it is handed to the results screen; one dropped before (back to the
    // menu from the pause, the app quit, its scene left) counts for nothing.
    // Takes the level record and XP as they stand when a game begins (a game begun again before
    // the last one was counted keeps the last one's starting point).
    static void beginGame();
    // The game is counted: what it changed stays.
    static void endGame();
    // The game counts for nothing: the level record and XP as they were when it began.
    static void dropGame();
    static bool gameOpen() { return gameOpen_; }

    // Looks whether the store file is still the one opened (a scene load calls it): a file put
    // in its place is read as at a start; a deleted one is made anew at the next Save.
    static void CheckStore();

    // What the menu and the results tell the player about saving; empty while all is well.
    static constexpr std::string_view kCannotSaveNotice = "Progress can't be saved: ";
    static constexpr std::string_view kReloadedNotice = "Progress reloaded: the save file was replaced";
    // kCannotSaveNotice and the store's reason while nothing can be saved; else kReloadedNotice
    // after the store file was replaced, until the next save that works; else empty.
    static std::string SaveNotice();
    // SaveNotice() as of the last save, store check or store change: the menu reads it every
    // frame without building a text.
    static const std::string& SaveNoticeText();
    // `count` new items with ids 1 to count, none collected (empty for 0 or less).
    static std::vector<std::shared_ptr<CollectItem>> newCIs(int32_t count);

    // The settings store that Load reads and Save writes: the game gives the one in its data
    // directory at launch, a test one in a temporary folder. Without one the store keeps the
    // progress in memory only (and says so once).
    static void useStore(std::shared_ptr<engine::SettingsStore> store);

private:
    static engine::SettingsStore& store();
    static std::shared_ptr<engine::SettingsStore> store_;
    // The level of the record when LoadLevel brought in another than the current one, else 0.
    static int32_t recordLevel_;
    // The open game's starting point: the level record as JSON, and XP.
    static bool gameOpen_;
    static std::string gameRecord_;
    static int32_t gameXP_;
    // The store file was replaced and its progress read; cleared by a save that works.
    static bool reloaded_;
    static std::string notice_;
    static void refreshNotice();
};

} // namespace Assets::Data
