#pragma once
// Runs a piece of work in a forked child process and kills it with SIGKILL part-way through, the
// way a crash or a power cut would stop the game. The child reports its progress (for instance
// "flush 17 has returned") through a pipe, so the parent knows what was certainly done before
// the kill.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

class KilledChild {
public:
    using Report = std::function<void(int64_t progress)>;
    using Work = std::function<void(const Report& report)>;

    // The child gives up on its own after this long, so a test can never hang on it.
    static constexpr std::chrono::seconds kChildLimit{20};

    struct Outcome {
        // True when SIGKILL ended the child (false: it exited or died of something else).
        bool killed = false;
        // The last progress the child reported before it died.
        std::optional<int64_t> lastReport;
    };

    // When the delay before the kill starts: at the fork (the kill may land while the child is
    // still starting), or at the child's first report (it lands in the work proper).
    enum class From { Fork, FirstReport };

    // Forks; the child runs `work` (which should loop until killed) and the parent kills it
    // with SIGKILL `delay` after `from`, then reaps it.
    static Outcome run(const Work& work, std::chrono::microseconds delay, From from = From::Fork);

    // The environment variable that fixes the seed of a kill test's random delays.
    static constexpr const char* kSeedVariable = "ZORVEK_KILL_SEED";
    // The seed for the running kill test: ZORVEK_KILL_SEED when set, else a fresh random one.
    // `note` is then the line to print, with the seed and how to run the test again with it. A
    // variable that is not a decimal number gives nullopt, and `note` says so.
    static std::optional<unsigned> seed(std::string& note);
};

} // namespace testsupport
