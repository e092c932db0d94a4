#pragma once
// The debug log: plain lines without levels. Lines go to every attached sink (stderr by default;
// the platform adds zorvek.log in the data directory; tests attach a recorder).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes one line to every sink.
    static void line(std::string_view text);

    // Streams its arguments into one line: Log::write("PS Landed ", position).
    template <class... Args> static void write(const Args&... args) {
        std::ostringstream s;
        (s << ... << args);
        line(s.str());
    }

    // Attaches a sink and returns its id, used to detach it again.
    static int attach(Sink sink);
    static void detach(int id);
    // Turns the stderr sink on or off (tests and benchmarks keep it quiet).
    static void setStderr(bool on);
};

} // namespace engine
