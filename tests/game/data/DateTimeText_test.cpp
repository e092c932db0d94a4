/*
 * Checks the conversion between local times in whole seconds and text. Writing gives one fixed
 * month/day/year form and clamps times outside the supported range; reading takes that form and
 * several ISO 8601 variants, and answers nullopt for the malformed texts tried here. Texts with a
 * UTC offset pass through engine::LocalClock, so their expected values come from the same clock
 * and hold in whatever time zone the machine uses.
 */
#include "game/data/DateTimeText.h"

#include "engine/platform/LocalClock.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Assets::Data::DateTimeText;
using namespace std::chrono;

local_seconds at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DateTimeText, writes_month_day_year_and_24_hour_time) {
    // The last two rows lie outside the range and clamp to its ends: one hour before kEarliest
    // still gives year 0001, and year 12000 gives the last second of 9999, which keeps the year at
    // four digits.
    const std::pair<local_seconds, const char*> cases[] = {
        {at(2025, 3, 14, 17, 30, 5), "03/14/2025 17:30:05"},
        {at(2024, 12, 1, 0, 0, 0), "12/01/2024 00:00:00"},
        {at(2024, 2, 29, 23, 59, 59), "02/29/2024 23:59:59"},
        {at(1, 1, 1, 0, 0, 0), "01/01/0001 00:00:00"},
        {DateTimeText::kEarliest, "01/01/0001 00:00:00"},
        {DateTimeText::kLatest, "12/31/9999 23:59:59"},
        {DateTimeText::kEarliest - hours{1}, "01/01/0001 00:00:00"},
        {at(12000, 6, 1, 12, 0, 0), "12/31/9999 23:59:59"},
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ(DateTimeText::write(time), text);
}

TEST(DateTimeText, reads_the_fixed_form_and_iso_8601) {
    const local_seconds t = at(2025, 3, 14, 17, 30, 5);
    // The same clock reading as t, taken as UTC. Reaching UTC means subtracting the offset, so
    // +02:00 stands for 15:30:05Z and -0530 for 23:00:05Z. Fractions are cut off, not rounded:
    // .999999 still reads as second 5.
    const sys_seconds utc{t.time_since_epoch()};
    const std::pair<const char*, local_seconds> cases[] = {
        {"03/14/2025 17:30:05", t},
        {"01/01/0001 00:00:00", DateTimeText::kEarliest},
        {"12/31/9999 23:59:59", DateTimeText::kLatest},
        {"2025-03-14T17:30:05", t},
        {"2025-03-14 17:30:05", t},
        {"2025-03-14T17:30:05.999999", t},
        {"2025-03-14T17:30:05,5", t},
        {"2025-03-14T17:30:05Z", engine::LocalClock::at(utc)},
        {"2025-03-14T17:30:05.25Z", engine::LocalClock::at(utc)},
        {"2025-03-14T17:30:05+02:00", engine::LocalClock::at(utc - hours{2})},
        {"2025-03-14T17:30:05-0530", engine::LocalClock::at(utc + hours{5} + minutes{30})},
        {"2025-03-14T17:30:05+01", engine::LocalClock::at(utc - hours{1})},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DateTimeText::read(text), expected) << text;
}

TEST(DateTimeText, anything_else_is_not_a_date) {
    // Digit counts, separators and the whole length must match, and the values must exist: month
    // 14, February 30, hour 24 and second 60 are refused. A fraction is accepted in the ISO form
    // only, and needs a digit after its point.
    for (const char* text : {"",
                             "null",
                             "now",
                             "3/14/2025 17:30:05",
                             "03/14/2025 5:30:05 PM",
                             "03/14/2025 17:30",
                             "03/14/2025 17:30:05.5",
                             " 03/14/2025 17:30:05",
                             "03/14/2025 17:30:05 ",
                             "14/03/2025 17:30:05",
                             "02/30/2025 10:00:00",
                             "00/10/2025 10:00:00",
                             "01/00/2025 10:00:00",
                             "01/01/0000 10:00:00",
                             "01/01/2025 24:00:00",
                             "01/01/2025 23:60:00",
                             "01/01/2025 23:59:60",
                             "01-01-2025 10:00:00",
                             "0a/01/2025 10:00:00",
                             "2025-03-14",
                             "2025-03-14T17:30",
                             "2025-3-14T17:30:05",
                             "2025-03-14T17:30:05.",
                             "2025-03-14T17:30:05Zx",
                             "2025-03-14T17:30:05+25:00",
                             "2025-03-14T17:30:05+01:60",
                             "2025-03-14T17:30:05+1",
                             "2025-03-14T17:30:05 +01:00",
                             "2025-03-14t17:30:05",
                             "+2025-03-14T17:30:05"})
        EXPECT_EQ(DateTimeText::read(text), std::nullopt) << text;
}

TEST(DateTimeText, every_second_of_the_range_round_trips) {
    std::mt19937_64 random(7);
    const auto span = (DateTimeText::kLatest - DateTimeText::kEarliest).count();
    // Both bounds are inclusive, so kLatest itself can be drawn. The fixed seed repeats the same
    // draws on each run with one standard library, which makes a failure reproducible.
    std::uniform_int_distribution<int64_t> offset(0, span);
    for (int i = 0; i < 2000; ++i) {
        local_seconds t = DateTimeText::kEarliest + seconds{offset(random)};
        std::string text = DateTimeText::write(t);
        ASSERT_EQ(DateTimeText::read(text), t) << text;
    }
    // Already in whole seconds, so the text loses nothing and equality can be exact.
    local_seconds now = engine::LocalClock::now();
    EXPECT_EQ(DateTimeText::read(DateTimeText::write(now)), now);
}

} // namespace
