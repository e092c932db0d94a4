/*
 * Exercises the log file through real files in scratch folders. While an opened LogFile is alive,
 * lines sent to the global Log also land in it, and destroying it ends that, so the tests use
 * inner scopes to close the file before reading it back. Opening also writes a header line and
 * moves the previous run's file aside. A separate test captures stderr to check which levels reach
 * it.
 */
#include "engine/platform/LogFile.h"

#include "engine/core/Log.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using engine::Log;
using engine::LogFile;
namespace fs = std::filesystem;

// A missing file gives an empty list, so the size checks of the callers also catch a log that was
// never written.
std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The text of a logged line without its time stamp; the stamp itself must be there.
std::string text(const std::string& line) {
    // A search from the end limited to position 0 matches just at the start, so this tests for a
    // leading bracket.
    EXPECT_EQ(line.rfind('[', 0), 0u) << line;
    const size_t close = line.find("] ");
    EXPECT_NE(close, std::string::npos) << line;
    // The expectation above does not end the function, so a missing stamp has to be handled here
    // too; npos + 2 would wrap around to 1.
    return close == std::string::npos ? line : line.substr(close + 2);
}

TEST(LogFile, every_line_of_every_level_is_written_with_its_time_since_start) {
    testsupport::ScratchDir dir;
    {
        std::unique_ptr<LogFile> file = LogFile::open(dir.path());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path(), dir / "zorvek.log");
        Log::line("plain");
        Log::debug("PS Landed ", 3);
        Log::info("loaded");
        Log::error("broken");
    }
    Log::line("after closing");
    std::vector<std::string> got = lines(dir / "zorvek.log");
    // One header and four lines: the line logged after closing must not be among them.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(text(got[0]).rfind("--- zorvek ", 0), 0u);
    EXPECT_EQ(text(got[1]), "plain");
    EXPECT_EQ(text(got[2]), "PS Landed 3");
    EXPECT_EQ(text(got[3]), "loaded");
    EXPECT_EQ(text(got[4]), "broken");
    // The stamp counts up from the program's start.
    EXPECT_LE(std::stod(got[1].substr(1)), std::stod(got[4].substr(1)));
}

// Each pass closes its file before the next one opens, as separate runs would. The third opening
// pushes run 2 into the .1 file, which drops run 1.
TEST(LogFile, keeps_the_current_and_the_previous_run_only) {
    testsupport::ScratchDir dir;
    for (const char* run : {"run 1", "run 2", "run 3"}) {
        auto file = LogFile::open(dir.path());
        ASSERT_TRUE(file);
        Log::line(run);
    }
    std::vector<std::string> current = lines(dir / "zorvek.log");
    std::vector<std::string> previous = lines(dir / "zorvek.log.1");
    // Header plus one line; more would mean that a run was appended to an older file.
    ASSERT_EQ(current.size(), 2u);
    ASSERT_EQ(previous.size(), 2u);
    EXPECT_EQ(text(current[1]), "run 3");
    EXPECT_EQ(text(previous[1]), "run 2");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2u);
}

TEST(Log, debug_and_info_lines_stay_off_stderr_while_warnings_and_errors_reach_it) {
    testsupport::LogRecorder log;
    Log::setStderr(true);
    // Capture has to begin before the first line is logged and end before the setting is put back.
    testing::internal::CaptureStderr();
    Log::debug("Col", "Roof");
    Log::info("quit");
    Log::write("a warning");
    Log::error("an error");
    const std::string err = testing::internal::GetCapturedStderr();
    // The stderr switch is global, so it returns to what the environment variable asks for.
    Log::setStderr(std::getenv("ZORVEK_TEST_LOG") != nullptr);
    EXPECT_EQ(err, "a warning\nan error\n");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ColRoof", "quit", "a warning", "an error"}));
}

// The folder is not created on demand: opening gives null, and the one line names the full path.
TEST(LogFile, a_folder_that_cannot_hold_the_log_gives_one_line) {
    testsupport::ScratchDir dir;
    testsupport::LogRecorder log;
    EXPECT_EQ(LogFile::open(dir / "missing"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find((dir / "missing" / "zorvek.log").string()), std::string::npos);
}

} // namespace
