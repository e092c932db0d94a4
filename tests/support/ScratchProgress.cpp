/*
 * Gives each test its own settings file and resets DB's static members around it, since they would
 * otherwise carry over into the next test.
 */
#include "tests/support/ScratchProgress.h"

#include "game/data/DB.h"
#include "game/data/DateTimeText.h"

namespace testsupport {

using Assets::Data::DB;

// file_ is built from dir_, so dir_ must stay declared first.
ScratchProgress::ScratchProgress() : file_(dir_ / engine::SettingsStore::kFileName) {
    relaunch();
}

ScratchProgress::~ScratchProgress() {
    resetMembers();
    DB::useStore(nullptr);
}

void ScratchProgress::relaunch() {
    resetMembers();
    // DB and store_ both let go of the old store before the file is opened again.
    DB::useStore(nullptr);
    store_.reset();
    store_ = std::make_shared<engine::SettingsStore>(file_);
    DB::useStore(store_);
}

void ScratchProgress::resetMembers() {
    // No game left open, and the record is the current level's.
    DB::endGame();
    DB::fileUnderCurrentLevel();
    DB::currentlevel.reset();
    DB::currentLevelID = 1;
    DB::XP = 0;
    DB::sound = true;
    DB::music = 0.5f;
    DB::ivert = true;
    DB::ihorz = false;
    DB::GOAds = 1;
    DB::lastAd = Assets::Data::DateTimeText::kEarliest;
    DB::levelLocks.reset();
    DB::birdColors.reset();
    DB::currentColor.reset();
    DB::TutDone = 0;
}

} // namespace testsupport
