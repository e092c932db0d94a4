#pragma once
// The text form of a stored local date and time ("lastAd"). It is fixed and the same on every
// device, whatever its language or date settings: "MM/dd/yyyy HH:mm:ss" (month, day, four-digit
// year, 24-hour time, seconds, no fraction), for example "03/14/2025 17:30:05".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Assets::Data {

class DateTimeText {
public:
    // The range the text can hold: years 1 to 9999. Both ends are counted in 64-bit seconds: the
    // standard hours and minutes have a `long` count, which is 32 bits on some targets and would
    // overflow on the way to the latest second.
    static constexpr std::chrono::local_seconds kEarliest{
        std::chrono::local_days{std::chrono::year{1} / 1 / 1}};
    static constexpr std::chrono::local_seconds kLatest{
        std::chrono::local_seconds{std::chrono::local_days{std::chrono::year{9999} / 12 / 31}} +
        std::chrono::duration<long long>{23LL * 3600 + 59 * 60 + 59}};
    static_assert(kEarliest.time_since_epoch().count() == -62135596800LL, "01/01/0001 00:00:00");
    static_assert(kLatest.time_since_epoch().count() == 253402300799LL, "12/31/9999 23:59:59");

    // The fixed form; a time outside years 1 to 9999 is written as the nearest end of that range.
    static std::string write(std::chrono::local_seconds time);

    // Reads the fixed form, or ISO 8601 in its extended form: "2025-03-14T17:30:05" (a space may
    // stand for the T), optionally with a fraction of a second (dropped) and a zone ("Z", "+01:00",
    // "+0100", "+01"), in which case the time is turned into local time. None for anything else,
    // including impossible dates and times.
    static std::optional<std::chrono::local_seconds> read(std::string_view text);
};

} // namespace Assets::Data
