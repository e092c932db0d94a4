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
    // The range the text can hold: years 1 to 9999.
    static constexpr std::chrono::local_seconds kEarliest{
        std::chrono::local_days{std::chrono::year{1} / 1 / 1}.time_since_epoch()};
    static constexpr std::chrono::local_seconds kLatest{
        (std::chrono::local_days{std::chrono::year{9999} / 12 / 31} + std::chrono::hours{23} +
         std::chrono::minutes{59} + std::chrono::seconds{59})
            .time_since_epoch()};

    // The fixed form; a time outside years 1 to 9999 is written as the nearest end of that range.
    static std::string write(std::chrono::local_seconds time);

    // Reads the fixed form, or ISO 8601 in its extended form: "2025-03-14T17:30:05" (a space may
    // stand for the T), optionally with a fraction of a second (dropped) and a zone ("Z", "+01:00",
    // "+0100", "+01"), in which case the time is turned into local time. None for anything else,
    // including impossible dates and times.
    static std::optional<std::chrono::local_seconds> read(std::string_view text);
};

} // namespace Assets::Data
