#include "game/data/DB.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextResources.h"
#include "game/data/DateTimeText.h"
#include "game/data/FirstColorSet.h"
#include "game/data/RecordJson.h"

#include <algorithm>
#include <string>

namespace Assets::Data {

std::shared_ptr<LevelModel> DB::currentlevel;
int32_t DB::currentLevelID = 1;
int32_t DB::XP = 0;
bool DB::sound = true;
float DB::music = 0.5f;
bool DB::ivert = true;
bool DB::ihorz = false;
int32_t DB::GOAds = 1;
std::chrono::local_seconds DB::lastAd = DateTimeText::kEarliest;
RecordList<LevelLock> DB::levelLocks;
RecordList<BirdColor> DB::birdColors;
std::shared_ptr<BirdColor> DB::currentColor;
int32_t DB::TutDone = 0;
std::shared_ptr<engine::SettingsStore> DB::store_;
int32_t DB::recordLevel_ = 0;
bool DB::gameOpen_ = false;
std::string DB::gameRecord_;
int32_t DB::gameXP_ = 0;
bool DB::reloaded_ = false;
std::string DB::notice_;

namespace {

std::string named(const engine::SettingsStore& store, std::string_view key) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about a text literal put before a
    // temporary string with operator+, wrongly, in optimised builds.
    std::string text(1, '"');
    text.append(key).append("\" in ");
    text.append(store.persistent() ? store.file().string() : std::string("the store"));
    return text;
}

// A stored integer; none when absent, of the wrong kind or beyond 32 bits (the last two are
// logged: they mean the store holds something the game did not write).
std::optional<int32_t> storedInt(const engine::SettingsStore& store, std::string_view key) {
    std::optional<int32_t> value = store.getInt(key);
    // A key that was never written is normal and stays silent; only one that holds an unusable
    // value is logged.
    if (!value && store.has(key))
        engine::Log::write("Saved progress: ", named(store, key),
                           " is not a 32-bit integer; using the default");
    return value;
}

// A stored text; none when absent, of the wrong kind, empty or "null".
std::optional<std::string> storedText(const engine::SettingsStore& store, std::string_view key) {
    std::optional<std::string> text = store.getText(key);
    if (!text) {
        if (store.has(key))
            engine::Log::write("Saved progress: ", named(store, key), " is not a text; using the default");
        return std::nullopt;
    }
    if (text->empty() || *text == "null") return std::nullopt;
    return text;
}

// A stored record or list; false when absent or not JSON of the expected shape (logged), which
// the caller treats alike.
template <class T> bool readStored(const engine::SettingsStore& store, std::string_view key, T& out) {
    std::optional<std::string> text = storedText(store, key);
    if (!text) return false;
    std::string problem;
    if (RecordJson::read(*text, out, problem, RecordJson::Mode::Mend)) {
        // The rest of the record is kept; only the members named take their defaults.
        if (!problem.empty())
            engine::Log::write("Saved progress: ", named(store, key), " has members of the wrong shape (",
                               problem, "); they take their defaults, the rest is kept");
        return true;
    }
    engine::Log::write("Saved progress: ", named(store, key), " is unreadable (", problem,
                       "); using the default");
    return false;
}

std::string levelKey(int32_t level) {
    // Level 2 gives "Level2"; the digits keep these keys apart from "LevelID" and "LevelLocks",
    // which share the prefix.
    return std::string(DB::kLevelKeyPrefix) + std::to_string(level);
}

std::shared_ptr<LevelLock> lock(int32_t level, bool locked, int32_t xpToUnlock) {
    auto l = std::make_shared<LevelLock>();
    l->LevelId = level;
    l->Locked = locked;
    l->isNewUnlock = false;
    l->XPtoUnlock = xpToUnlock;
    return l;
}

// The result is the list's own record, shared and not copied, so a change to it shows in the list.
// Null entries are passed over; a missing list or set gives null.
std::shared_ptr<BirdColor> firstSetOne(const RecordList<BirdColor>& sets) {
    if (!sets) return nullptr;
    auto it = std::find_if(sets->begin(), sets->end(), [](const auto& c) { return c && c->Id == 1; });
    return it == sets->end() ? nullptr : *it;
}

} // namespace

void DB::useStore(std::shared_ptr<engine::SettingsStore> store) {
    store_ = std::move(store);
    reloaded_ = false;
    refreshNotice();
}

const std::string& DB::SaveNoticeText() {
    return notice_;
}

void DB::refreshNotice() {
    std::string now = SaveNotice();
    if (now != notice_) notice_ = std::move(now);
}

void DB::CheckStore() {
    engine::SettingsStore& s = store();
    s.checkFile();
    if (s.takeReplaced()) {
        // The file put in place wins: what it holds is the player's progress from now on.
        reloaded_ = true;
        Load();
    }
    refreshNotice();
}

std::string DB::SaveNotice() {
    if (store_ && !store_->saveProblem().empty())
        return std::string(kCannotSaveNotice) + store_->saveProblem();
    if (reloaded_) return std::string(kReloadedNotice);
    return {};
}

engine::SettingsStore& DB::store() {
    if (!store_) {
        engine::Log::line("Saved progress: no settings store was given; progress is kept in memory only");
        // The fallback is kept in store_, so the message appears once and a later Load in the same
        // run can read what Save wrote.
        store_ = std::make_shared<engine::SettingsStore>();
    }
    return *store_;
}

void DB::Load() {
    const engine::SettingsStore& s = store();
    TutDone = storedInt(s, kTutDoneKey).value_or(0);
    XP = storedInt(s, kXPKey).value_or(0);
    currentLevelID = storedInt(s, kLevelIDKey).value_or(1);
    GOAds = storedInt(s, kGoAdsKey).value_or(1);
    lastAd = engine::LocalClock::now();
    if (std::optional<std::string> text = storedText(s, kLastAdKey)) {
        if (std::optional<std::chrono::local_seconds> stored = DateTimeText::read(*text))
            lastAd = *stored;
        else
            engine::Log::write("Saved progress: ", named(s, kLastAdKey),
                               " is not a date and time; using now");
    }
    LoadLevelLocks();
    LoadLevels();
    LoadBirdColors();
    refreshNotice();
}

void DB::LoadLevelLocks() {
    RecordList<LevelLock> stored;
    // A stored list is taken whole and not merged with the defaults below, so a level added there
    // would not appear for a player who already has a list.
    if (readStored(store(), kLevelLocksKey, stored) && stored) {
        levelLocks = std::move(stored);
        return;
    }
    levelLocks = std::vector{lock(1, false, 0), lock(2, true, 5000), lock(3, true, 20000)};
}

void DB::LoadLevels() {
    LoadLevel(currentLevelID);
    recordLevel_ = 0;
}

void DB::LoadLevel(int32_t levelID) {
    // A game open on the record being replaced is left with it.
    gameOpen_ = false;
    recordLevel_ = levelID;
    std::shared_ptr<LevelModel> stored;
    if (readStored(store(), levelKey(levelID), stored) && stored) {
        currentlevel = std::move(stored);
        return;
    }
    auto level = std::make_shared<LevelModel>();
    level->LevelId = levelID;
    level->Ballons = newCIs(kBalloonCount);
    level->SecretItems = newCIs(kSecretItemCount);
    currentlevel = std::move(level);
}

void DB::LoadBirdColors() {
    const engine::SettingsStore& s = store();
    // Why the built-in set is needed, when the list turns out to have no set 1.
    std::string why = "no colour set has Id 1";
    RecordList<BirdColor> stored;
    if (readStored(s, kBirdColorsKey, stored) && stored) {
        birdColors = std::move(stored);
        std::shared_ptr<BirdColor> chosen;
        // The chosen set is read as a record of its own, so a later change to the matching item of
        // birdColors does not reach it. Without one, currentColor shares set 1 with the list.
        currentColor = readStored(s, kBirdColorKey, chosen) && chosen ? chosen : firstSetOne(birdColors);
    } else {
        // A first start: the sets come from the resource; a stored "BirdColor" is not consulted.
        RecordList<BirdColor> sets;
        std::string problem;
        if (std::optional<std::string> text = engine::TextResources::load(kColorSetResource); !text)
            why = "no resource \"" + std::string(kColorSetResource) + "\"";
        else if (!RecordJson::read(*text, sets, problem) || !sets)
            why = "resource \"" + std::string(kColorSetResource) + "\" is not a list of colour sets" +
                  (problem.empty() ? std::string() : " (" + problem + ")");
        birdColors = sets ? std::move(sets) : std::vector<std::shared_ptr<BirdColor>>();
        currentColor = firstSetOne(birdColors);
    }
    if (!currentColor) {
        currentColor = firstColorSet();
        // Both branches have given birdColors a list by now, if only an empty one, so there is
        // something to insert into. The list and currentColor then share this record.
        birdColors->insert(birdColors->begin(), currentColor);
        engine::Log::write("Colour sets: ", why, "; using the built-in set 1");
    }
}

void DB::Save() {
    engine::SettingsStore& s = store();
    s.setText(kLastAdKey, DateTimeText::write(lastAd));
    s.setInt(kTutDoneKey, TutDone);
    s.setInt(kGoAdsKey, GOAds);
    s.setInt(kXPKey, gameOpen_ ? gameXP_ : XP);
    s.setInt(kLevelIDKey, currentLevelID);
    s.setText(levelKey(recordLevelID()), gameOpen_ ? gameRecord_ : RecordJson::write(currentlevel));
    s.setText(kLevelLocksKey, RecordJson::write(levelLocks));
    s.setText(kBirdColorsKey, RecordJson::write(birdColors));
    s.setText(kBirdColorKey, RecordJson::write(currentColor));
    // The writes above reach the file together in this one transaction, or not at all (the
    // store logs why and keeps them for the next save).
    if (s.flush()) {
        reloaded_ = false;
    } else if (s.takeReplaced()) {
        // A file put in place of the store since the last look wins over what this run held.
        reloaded_ = true;
        Load();
    }
    refreshNotice();
}

void DB::beginGame() {
    // A game begun again before the last was counted starts from where that one began.
    if (gameOpen_) return;
    gameRecord_ = RecordJson::write(currentlevel);
    gameXP_ = XP;
    gameOpen_ = true;
}

void DB::endGame() {
    gameOpen_ = false;
    gameRecord_.clear();
}

void DB::dropGame() {
    if (!gameOpen_) return;
    gameOpen_ = false;
    XP = gameXP_;
    // The record comes back as a new one: whatever still holds an item of the dropped game's
    // record (the balloons of the scene being left) changes nothing any more.
    std::shared_ptr<LevelModel> before;
    std::string problem;
    if (RecordJson::read(gameRecord_, before, problem))
        currentlevel = std::move(before);
    else
        engine::Log::write("Saved progress: the level record before the game could not be read back (",
                           problem, ")");
    gameRecord_.clear();
}

std::vector<std::shared_ptr<CollectItem>> DB::newCIs(int32_t count) {
    std::vector<std::shared_ptr<CollectItem>> items;
    for (int32_t id = 1; id <= count; ++id) {
        auto item = std::make_shared<CollectItem>();
        item->id = id;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace Assets::Data
