/*
 * Forks a child that saves progress over and over, kills it at a random moment and reloads the
 * store in the parent, round after round on the same store. Each save is stamped with a number one
 * higher than the last, so the reloaded values must agree on a single number; a mix would mean
 * that a save landed in part. The number found is carried into the next round.
 */
#include "game/data/DB.h"

#include "engine/platform/SettingsStore.h"
#include "tests/support/KilledChild.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/SaveGenerations.h"
#include "tests/support/ScratchProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <random>

namespace {

using namespace Assets::Data;
using testsupport::KilledChild;

constexpr int kKills = 200;

TEST(DBKill, a_save_killed_at_any_moment_leaves_every_old_or_every_new_value) {
    testsupport::ScratchProgress progress;
    const std::filesystem::path file = progress.file();
    std::string note;
    const std::optional<unsigned> seed = testsupport::KilledChild::seed(note);
    ASSERT_TRUE(seed) << note;
    std::printf("%s\n", note.c_str());
    std::mt19937 random(*seed);
    // One kill in four counts from the fork and may land while the child starts and loads; the
    // others count from its first report and land among its saves.
    std::uniform_int_distribution<int> fromForkUs(0, 6000);
    std::uniform_int_distribution<int> fromReportUs(0, 5000);
    SCOPED_TRACE(note);

    // The save number found after the previous kill, 0 while no save has landed. It takes the
    // place of the child's last report when the child dies before reporting anything.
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
                    testsupport::stampGeneration(++g);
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
            std::optional<int32_t> g = testsupport::agreedGeneration();
            ASSERT_TRUE(g) << "kill " << kill << " left a mix of old and new values";
            found = *g;
        } else {
            // Without XP no other saved key may be there either. found then stays 0, which the
            // check below accepts only if the child had finished no save.
            for (std::string_view key : testsupport::kSavedKeysBesidesXP)
                ASSERT_FALSE(progress.store().has(key)) << key << " was saved without XP";
        }
        // What the child last saw saved is there; at most the save cut short may be there too.
        int64_t done = outcome.lastReport.value_or(known);
        // If the last report was 41, the child died either before save 42 landed or between its
        // commit and its report, so 41 and 42 both pass. 40 would be a lost save.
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
