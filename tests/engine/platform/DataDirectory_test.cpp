/*
 * Checks how the game's data folder is picked and then made ready. One step turns the flag and
 * three environment variables into an absolute path, and a second one creates that folder or logs
 * why it cannot. The environment belongs to the whole process, so the fixture saves the variables
 * before a test and restores them afterwards. Real folders are made in scratch directories.
 */
#include "engine/platform/DataDirectory.h"

#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using engine::DataDirectory;
namespace fs = std::filesystem;

// Sets the variables that choose the data directory for one test and puts them back after it.
class DataDirectoryTest : public testing::Test {
protected:
    // A variable that a test changes has to be listed here, or its new value leaks into the tests
    // that follow.
    static constexpr const char* kVariables[] = {"ZORVEK_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // Copies the value, since the pointer from getenv may go stale once setenv runs. An
            // unset variable is kept as nullopt, apart from one set to an empty text.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            set(name, value);
    }
    // No value removes the variable, while an empty text sets it to empty; the cases below need
    // both.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(DataDirectoryTest, flag_then_own_variable_then_xdg_then_home) {
    using V = std::optional<std::string>;
    const fs::path cwd = fs::current_path();
    struct Case {
        const char* name;
        std::string flag;
        V own, xdg, home;
        fs::path expected;
    };
    // Each source is tried when those before it are absent or empty. The flag and the own variable
    // name the folder itself, while the XDG and home folders get a subfolder. A relative XDG path
    // is skipped, but a relative flag or own variable is joined to the current folder and
    // normalised: "here/../saves" becomes cwd / "saves".
    const Case cases[] = {
        {"flag wins", "/flag/dir", "/own", "/xdg", "/home/p", "/flag/dir"},
        {"own variable next", "", "/own", "/xdg", "/home/p", "/own"},
        {"xdg next", "", std::nullopt, "/xdg", "/home/p", "/xdg/zorvek"},
        {"home last", "", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/zorvek"},
        {"empty own variable is unset", "", "", "/xdg", "/home/p", "/xdg/zorvek"},
        {"empty xdg is unset", "", "", "", "/home/p", "/home/p/.local/share/zorvek"},
        {"relative xdg is ignored", "", std::nullopt, "relative/data", "/home/p",
         "/home/p/.local/share/zorvek"},
        {"relative flag is made absolute", "saves", "/own", "/xdg", "/home/p", cwd / "saves"},
        {"relative own variable is made absolute", "", "here/../saves", std::nullopt, "/home/p",
         cwd / "saves"},
    };
    // All three variables are set anew for each case, so nothing carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("ZORVEK_DATA_DIR", c.own);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(DataDirectory::choose(c.flag), c.expected);
    }
}

// The home folder depends on the machine, so only the fixed end of the path is compared.
TEST_F(DataDirectoryTest, without_home_the_password_database_gives_the_home_folder) {
    unsetenv("ZORVEK_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    fs::path chosen = DataDirectory::choose("");
    EXPECT_TRUE(chosen.is_absolute());
    EXPECT_EQ(chosen.filename(), "zorvek");
    EXPECT_EQ(chosen.parent_path().filename(), "share");
}

TEST_F(DataDirectoryTest, resolve_creates_the_folder) {
    testsupport::ScratchDir dir;
    fs::path wanted = dir / "a" / "b" / "zorvek";
    EXPECT_EQ(DataDirectory::resolve(wanted.string()), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(DataDirectory::resolve(wanted.string()), wanted) << "an existing folder is fine";
}

// The path comes back even though it cannot serve as a folder; the log line is the sole sign of
// trouble.
TEST_F(DataDirectoryTest, a_file_in_the_way_is_reported_once) {
    testsupport::ScratchDir dir;
    fs::path blocked = dir / "blocked";
    std::ofstream(blocked) << "x";
    testsupport::LogRecorder log;
    EXPECT_EQ(DataDirectory::resolve(blocked.string()), blocked);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(blocked.string()), std::string::npos);
}

} // namespace
