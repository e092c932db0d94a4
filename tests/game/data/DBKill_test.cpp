#include "game/data/DB.h"

#include "engine/platform/SettingsStore.h"
#include "tests/support/KilledChild.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchProgress.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace {

using namespace Assets::Data;
using testsupport::KilledChild;

constexpr int kKills = 200;
const std::chrono::local_seconds kBase = std::chrono::local_days{std::chrono::year{2030} / 1 / 1};

// Save number g leaves its number in every stored value.
void stamp(int32_t g) {
    DB::XP = g;
    DB::TutDone = g % 2;
    DB::GOAds = g;
    DB::lastAd = kBase + std::chrono::seconds{g};
    DB::currentlevel->HighScore = g;
    DB::currentlevel->DeliveriesMade = g;
    (*DB::levelLocks)[2]->XPtoUnlock = g;
    for (size_t i = 0; i < DB::birdColors->size(); ++i)
        (*DB::birdColors)[i]->xp = g * 10 + static_cast<int32_t>(i);
    // After the first launch the worn set is a record of its own, not an item of the list.
    DB::currentColor->xp = g * 10;
}

// The save number that every loaded member agrees on, or none when they disagree.
std::optional<int32_t> agreed() {
    int32_t g = DB::XP;
    bool same = DB::TutDone == g % 2 && DB::GOAds == g && DB::lastAd == kBase + std::chrono::seconds{g} &&
                DB::currentlevel->HighScore == g && DB::currentlevel->DeliveriesMade == g &&
                (*DB::levelLocks)[2]->XPtoUnlock == g && DB::currentColor->xp == g * 10;
    for (size_t i = 0; i < DB::birdColors->size(); ++i)
        same = same && (*DB::birdColors)[i]->xp == g * 10 + static_cast<int32_t>(i);
    return same ? std::optional<int32_t>(g) : std::nullopt;
}

TEST(DBKill, a_save_killed_at_any_moment_leaves_every_old_or_every_new_value) {
    testsupport::ScratchProgress progress;
    const std::filesystem::path file = progress.file();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // One kill in four counts from the fork and may land while the child starts and loads; the
    // others count from its first report and land among its saves.
    std::uniform_int_distribution<int> fromForkUs(0, 6000);
    std::uniform_int_distribution<int> fromReportUs(0, 5000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int32_t known = 0;
    int killedSaving = 0;
    int cutShortButSaved = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        KilledChild::Outcome outcome = KilledChild::run(
            [&](const KilledChild::Report& report) {
                DB::useStore(std::make_shared<engine::SettingsStore>(file));
                DB::Load();
                int32_t g = DB::XP;
                report(g);
                for (;;) {
                    stamp(++g);
                    DB::Save();
                    report(g);
                }
            },
            std::chrono::microseconds(kill % 4 == 0 ? fromForkUs(random) : fromReportUs(random)),
            kill % 4 == 0 ? KilledChild::From::Fork : KilledChild::From::FirstReport);
        ASSERT_TRUE(outcome.killed) << "kill " << kill;

        progress.relaunch();
        testsupport::LogRecorder log;
        bool saved = progress.store().has(DB::kXPKey);
        DB::Load();
        int32_t found = 0;
        if (saved) {
            ASSERT_TRUE(log.lines.empty()) << log.lines.front();
            std::optional<int32_t> g = agreed();
            ASSERT_TRUE(g) << "kill " << kill << " left a mix of old and new values";
            found = *g;
        } else {
            for (std::string_view key : {DB::kTutDoneKey, DB::kGoAdsKey, DB::kLastAdKey, DB::kLevelIDKey,
                                         DB::kLevelLocksKey, DB::kBirdColorsKey, DB::kBirdColorKey})
                ASSERT_FALSE(progress.store().has(key)) << key << " was saved without XP";
        }
        // What the child last saw saved is there; at most the save cut short may be there too.
        int64_t done = outcome.lastReport.value_or(known);
        ASSERT_TRUE(found == done || found == done + 1)
            << "kill " << kill << ": found save " << found << ", last finished " << done;
        if (outcome.lastReport) ++killedSaving;
        if (found == done + 1) ++cutShortButSaved;
        known = found;
    }
    std::cout << "[ kills ] " << kKills << " kills, " << killedSaving << " while saving, " << cutShortButSaved
              << " just after a commit, save " << known << " reached\n";
}

} // namespace
