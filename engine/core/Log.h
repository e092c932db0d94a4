#pragma once
// The log: one line per message, each with a level. Every line goes to every attached sink (the
// platform adds zorvek.log in the data directory; tests attach a recorder); warnings and errors
// also go to stderr, so a player at a terminal sees what went wrong and not the game's chatter.
//
//   Log::write(...)  a warning: something the player or level author should hear about
//   Log::error(...)  an error: the game cannot do what was asked
//   Log::info(...)   a note for the log file (start, quit, what was loaded)
//   Log::debug(...)  the game's diagnostic lines ("Col", "Landed ", ...): the log file only
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(std::string_view line)>;
    using LevelSink = std::function<void(Level level, std::string_view line)>;

    // The longest line written; a longer one is cut there and says how long it was.
    static constexpr size_t kMaxLineBytes = 4096;

    // Writes one line to every sink; warnings and errors also to stderr. Control characters other
    // than line breaks and tabs are written as \xNN.
    static void line(std::string_view text, Level level = Level::Warning);

    // Streams its arguments into one warning line: Log::write("Window: no display (", why, ")").
    template <class... Args> static void write(const Args&... args) { put(Level::Warning, args...); }
    template <class... Args> static void error(const Args&... args) { put(Level::Error, args...); }
    template <class... Args> static void info(const Args&... args) { put(Level::Info, args...); }
    template <class... Args> static void debug(const Args&... args) { put(Level::Debug, args...); }

    // Attaches a sink and returns its id, used to detach it again.
    static int attach(Sink sink);
    static int attach(LevelSink sink);
    static void detach(int id);
    // Turns the stderr sink on or off (tests and benchmarks keep it quiet).
    static void setStderr(bool on);

    // Seconds since the log was first used (in practice, since the program started).
    static double secondsSinceStart();
    // "[   12.345] ": the time stamp the log file puts before each line.
    static std::string timeStamp(double seconds);

private:
    template <class... Args> static void put(Level level, const Args&... args) {
        std::ostringstream s;
        (s << ... << args);
        line(s.str(), level);
    }
};

} // namespace engine
