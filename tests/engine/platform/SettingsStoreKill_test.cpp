#include "engine/platform/SettingsStore.h"

#include "tests/support/KilledChild.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

using engine::SettingsStore;
using testsupport::KilledChild;

constexpr int kKeys = 50;
constexpr int kKills = 300;

std::string key(int i) {
    return "key" + std::to_string(i);
}

// Generation g of the values: even keys hold integers, odd keys texts of different lengths
// (up to a few pages each), so one flush spans many pages of the journal.
int64_t intValue(int64_t g, int i) {
    return g * 1000 + i;
}
std::string textValue(int64_t g, int i) {
    return std::string(static_cast<size_t>(100 + (i * 631) % 6000), static_cast<char>('a' + g % 26)) + ":" +
           std::to_string(g);
}

void write(SettingsStore& store, int64_t g) {
    for (int i = 0; i < kKeys; ++i)
        if (i % 2 == 0)
            store.setInt(key(i), intValue(g, i));
        else
            store.setText(key(i), textValue(g, i));
}

// The generation every key holds (0: none written yet), or none when keys disagree.
std::optional<int64_t> generation(const SettingsStore& store) {
    if (!store.has(key(0))) {
        for (int i = 0; i < kKeys; ++i)
            if (store.has(key(i))) return std::nullopt;
        return 0;
    }
    std::optional<int32_t> first = store.getInt(key(0));
    if (!first) return std::nullopt;
    int64_t g = *first / 1000;
    for (int i = 0; i < kKeys; ++i) {
        bool same =
            i % 2 == 0 ? store.getInt(key(i)) == intValue(g, i) : store.getText(key(i)) == textValue(g, i);
        if (!same) return std::nullopt;
    }
    return g;
}

TEST(SettingsStoreKill, a_flush_killed_at_any_moment_leaves_every_old_or_every_new_value) {
    testsupport::ScratchDir dir;
    const std::filesystem::path file = dir / "settings.db";
    std::string note;
    const std::optional<unsigned> seed = testsupport::KilledChild::seed(note);
    ASSERT_TRUE(seed) << note;
    std::printf("%s\n", note.c_str());
    std::mt19937 random(*seed);
    // One kill in four counts from the fork and may land while the child starts or opens the
    // store; the others count from its first report and land among its flushes (a few ms each).
    std::uniform_int_distribution<int> fromForkUs(0, 5000);
    std::uniform_int_distribution<int> fromReportUs(0, 5000);
    SCOPED_TRACE(note);

    int64_t known = 0;
    int killedFlushing = 0;
    int cutShortButCommitted = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        KilledChild::Outcome outcome = KilledChild::run(
            [&](const KilledChild::Report& report) {
                SettingsStore store(file);
                int64_t g = generation(store).value_or(-1);
                if (g < 0) _exit(5);
                // Opened: from here on the kill lands in a flush (or in the few writes before it).
                report(g);
                for (;;) {
                    write(store, ++g);
                    if (store.flush()) report(g);
                }
            },
            std::chrono::microseconds(kill % 4 == 0 ? fromForkUs(random) : fromReportUs(random)),
            kill % 4 == 0 ? KilledChild::From::Fork : KilledChild::From::FirstReport);
        ASSERT_TRUE(outcome.killed) << "kill " << kill;

        testsupport::LogRecorder log;
        SettingsStore store(file);
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
        std::optional<int64_t> found = generation(store);
        ASSERT_TRUE(found) << "kill " << kill << " left a mix of old and new values";
        // What the child last saw committed is there; at most the flush cut short may be there too.
        int64_t done = outcome.lastReport.value_or(known);
        ASSERT_TRUE(*found == done || *found == done + 1)
            << "kill " << kill << ": found generation " << *found << ", last finished " << done;
        if (outcome.lastReport) ++killedFlushing;
        if (*found == done + 1) ++cutShortButCommitted;
        known = *found;
    }
    std::cout << "[ kills ] " << kKills << " kills, " << killedFlushing << " while flushing, "
              << cutShortButCommitted << " just after a commit, generation " << known << " reached\n";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
}

} // namespace
