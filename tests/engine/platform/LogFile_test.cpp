#include "engine/platform/LogFile.h"

#include "engine/core/Log.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using engine::Log;
using engine::LogFile;
namespace fs = std::filesystem;

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

TEST(LogFile, appends_every_line_while_open_and_across_runs) {
    testsupport::ScratchDir dir;
    for (const char* text : {"first run", "second run"}) {
        std::unique_ptr<LogFile> file = LogFile::open(dir.path());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path(), dir / "zorvek.log");
        Log::line(text);
        Log::write("PS Landed ", 3);
    }
    Log::line("after closing");
    std::vector<std::string> got = lines(dir / "zorvek.log");
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].rfind("--- zorvek ", 0), 0u);
    EXPECT_EQ(got[1], "first run");
    EXPECT_EQ(got[2], "PS Landed 3");
    EXPECT_EQ(got[3].rfind("--- zorvek ", 0), 0u);
    EXPECT_EQ(got[4], "second run");
    EXPECT_EQ(got[5], "PS Landed 3");
}

TEST(LogFile, a_grown_log_moves_aside_when_the_next_run_opens_it) {
    testsupport::ScratchDir dir;
    std::string big(LogFile::kRotateBytes + 1, 'x');
    std::ofstream(dir / "zorvek.log") << big;
    {
        auto file = LogFile::open(dir.path());
        Log::line("fresh");
    }
    EXPECT_EQ(fs::file_size(dir / "zorvek.log.1"), big.size());
    EXPECT_EQ(lines(dir / "zorvek.log").back(), "fresh");
}

TEST(LogFile, a_folder_that_cannot_hold_the_log_gives_one_line) {
    testsupport::ScratchDir dir;
    testsupport::LogRecorder log;
    EXPECT_EQ(LogFile::open(dir / "missing"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find((dir / "missing" / "zorvek.log").string()), std::string::npos);
}

} // namespace
