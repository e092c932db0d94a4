/*
 * Forks a child, lets it report 64-bit progress numbers over a pipe, kills it after a delay and
 * returns how it died along with its last report. The seed helper supplies the number behind a
 * test's random delays, and a note for repeating the run.
 */
#include "tests/support/KilledChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

KilledChild::Outcome KilledChild::run(const Work& work, std::chrono::microseconds delay, From from) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(channel[0]);
        // SIGALRM's default action ends the child, so a child stopped by this limit leaves killed
        // false.
        alarm(static_cast<unsigned>(kChildLimit.count()));
        work([fd = channel[1]](int64_t progress) {
            if (write(fd, &progress, sizeof progress) != sizeof progress) _exit(4);
        });
        // Never run the parent's exit handlers (test framework, sanitizers) in the child.
        _exit(3);
    }
    // While the parent held a write end, its reads would never see end-of-file and would block
    // after the child's death.
    close(channel[1]);
    Outcome outcome;
    int64_t progress = 0;
    // Blocks until the child reports or dies.
    if (from == From::FirstReport && read(channel[0], &progress, sizeof progress) == sizeof progress)
        outcome.lastReport = progress;
    std::this_thread::sleep_for(delay);
    // A child that has already exited stays a zombie until waitpid, so this pid cannot have passed
    // to another process.
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Reports written before the kill stay in the pipe; reading to end-of-file leaves the newest
    // one in lastReport.
    while (read(channel[0], &progress, sizeof progress) == sizeof progress)
        outcome.lastReport = progress;
    close(channel[0]);
    return outcome;
}

std::optional<unsigned> KilledChild::seed(std::string& note) {
    unsigned value = 0;
    if (const char* given = std::getenv(kSeedVariable); given && *given) {
        const std::string_view text(given);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Requiring the whole text to be consumed rejects "12x", where parsing stops at x, and
        // 4294967296 fails as out of range.
        if (error != std::errc() || end != text.data() + text.size()) {
            note = std::string(kSeedVariable) + "='" + std::string(text) +
                   "' is not a seed (a decimal number below 2^32)";
            return std::nullopt;
        }
    } else {
        value = std::random_device{}();
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "<test>";
    note = "seed " + std::to_string(value) + "; rerun with: " + kSeedVariable + "=" + std::to_string(value) +
           " ctest -R '^" + test + "$' --output-on-failure";
    return value;
}

} // namespace testsupport
