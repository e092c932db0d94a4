/*
 * Turns local date-times into one fixed 19-character text and back. Writing has a single form,
 * month first; reading tries that form, then ISO-style text with an optional fraction and zone.
 * Both readers check the layout, pull the numbers out with one digit helper and pass them to one
 * function that checks ranges and builds the time. Text that fits neither form gives nullopt.
 */
#include "game/data/DateTimeText.h"

#include "engine/platform/LocalClock.h"

#include <algorithm>
#include <cstdio>

namespace Assets::Data {
namespace {

using namespace std::chrono;

// Reads exactly `count` decimal digits at `at`.
bool digits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    // On failure this may be left partly filled, so callers use it only after true.
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A day the calendar lacks is refused, not rolled over: 02/30 gives nullopt, as do month 0, hour
// 24 and second 60.
std::optional<local_seconds> compose(int y, int mo, int d, int h, int mi, int s) {
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // Counted in 64-bit seconds from the start (minutes alone would overflow a 32-bit count).
    return local_seconds{local_days{date}} + duration<long long>{h * 3600LL + mi * 60LL + s};
}

std::optional<local_seconds> readFixed(std::string_view t) {
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
    // The length test comes first because the indexing after it relies on it.
    if (t.size() != 19 || t[2] != '/' || t[5] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':' ||
        !digits(t, 0, 2, mo) || !digits(t, 3, 2, d) || !digits(t, 6, 4, y) || !digits(t, 11, 2, h) ||
        !digits(t, 14, 2, mi) || !digits(t, 17, 2, s))
        return std::nullopt;
    return compose(y, mo, d, h, mi, s);
}

std::optional<local_seconds> readIso(std::string_view t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' ||
        t[16] != ':' || !digits(t, 0, 4, y) || !digits(t, 5, 2, mo) || !digits(t, 8, 2, d) ||
        !digits(t, 11, 2, h) || !digits(t, 14, 2, mi) || !digits(t, 17, 2, s))
        return std::nullopt;
    std::optional<local_seconds> written = compose(y, mo, d, h, mi, s);
    if (!written) return std::nullopt;

    size_t at = 19;
    if (at < t.size() && (t[at] == '.' || t[at] == ',')) {
        // The fraction needs at least one digit and is dropped, not rounded: 12:00:00.9 reads as
        // 12:00:00.
        size_t first = ++at;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9')
            ++at;
        if (at == first) return std::nullopt;
    }
    // Without a zone the written time is taken as local already.
    if (at == t.size()) return written;

    // A zone: the written time is that far ahead of UTC.
    std::string_view zone = t.substr(at);
    seconds offset{0};
    if (zone != "Z") {
        int oh = 0, om = 0;
        // The zone holds at least one character here, so taking its tail is valid even for a lone
        // sign, which is then refused.
        std::string_view hhmm = zone.substr(1);
        bool ok = (zone[0] == '+' || zone[0] == '-') &&
                  ((hhmm.size() == 2 && digits(hhmm, 0, 2, oh)) ||
                   (hhmm.size() == 4 && digits(hhmm, 0, 2, oh) && digits(hhmm, 2, 2, om)) ||
                   (hhmm.size() == 5 && hhmm[2] == ':' && digits(hhmm, 0, 2, oh) && digits(hhmm, 3, 2, om)));
        if (!ok || oh > 23 || om > 59) return std::nullopt;
        offset = seconds{oh * 3600LL + om * 60LL};
        if (zone[0] == '-') offset = -offset;
    }
    // 12:00:00+02:00 has offset 7200, so it becomes 10:00:00 UTC before the conversion to local
    // time; 12:00:00-05:30 becomes 17:30:00 UTC.
    return engine::LocalClock::at(sys_seconds{written->time_since_epoch() - offset});
}

} // namespace

std::string DateTimeText::write(local_seconds time) {
    // A time out of range is written as the nearest bound, not refused.
    time = std::clamp(time, kEarliest, kLatest);
    // Rounding down keeps the time of day non-negative before 1970: one second before that year
    // gives 12/31/1969 23:59:59.
    local_days date = floor<days>(time);
    year_month_day ymd{date};
    hh_mm_ss<seconds> clock{time - date};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<local_seconds> DateTimeText::read(std::string_view text) {
    // The order cannot change a result: the first form needs a slash where the second needs a year
    // digit.
    if (std::optional<local_seconds> fixed = readFixed(text)) return fixed;
    return readIso(text);
}

} // namespace Assets::Data
