/*
 * Checks how a text resource name becomes a file under the assets root and what is logged when
 * that fails. The root is state shared by the whole process, so the fixture points it at a scratch
 * folder for each test and puts the old one back afterwards. Names are judged before any file is
 * touched on their behalf, and a refused name, a missing file and an unreadable one each leave a
 * different trace in the log.
 */
#include "engine/platform/TextResources.h"

#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::TextResources;
namespace fs = std::filesystem;

class TextResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be read before the root is replaced, or TearDown would restore the scratch folder.
        previous = TextResources::assetsRoot();
        fs::create_directories(assets / "Resources");
        TextResources::setAssetsRoot(assets.path());
    }
    void TearDown() override { TextResources::setAssetsRoot(previous); }
    void put(const std::string& file, const std::string& text) {
        // Binary mode keeps "\n" as one byte on every platform. The temporary stream closes at the
        // end of the statement, so the text is on disk before load reads it.
        std::ofstream(assets / "Resources" / file, std::ios::binary) << text;
    }

    testsupport::ScratchDir assets;
    fs::path previous;
};

// Stays outside the fixture, whose SetUp would already have replaced the default.
TEST(TextResourcesRoot, defaults_to_the_source_assets_folder) {
    EXPECT_EQ(TextResources::assetsRoot(), fs::path(ZORVEK_SOURCE_ASSETS));
}

TEST_F(TextResourcesTest, a_resource_is_its_json_file_in_resources) {
    put("birdcolors.json", "[{\"Id\":1}]\n");
    put("other-name_2.json", "x");
    EXPECT_EQ(TextResources::load("birdcolors"), "[{\"Id\":1}]\n");
    EXPECT_EQ(TextResources::load("other-name_2"), "x");
    EXPECT_EQ(TextResources::pathOf("birdcolors"), assets / "Resources" / "birdcolors.json");
}

TEST_F(TextResourcesTest, a_missing_resource_is_none_without_a_word) {
    testsupport::LogRecorder log;
    EXPECT_EQ(TextResources::load("nothing"), std::nullopt);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TextResourcesTest, names_that_are_not_plain_are_refused) {
    put("secret.json", "no");
    fs::create_directories(assets / "secret");
    std::ofstream(assets / "secret" / "x.json") << "no";
    // The name with an embedded NUL needs its explicit length, since a plain literal would end at
    // "a".
    const std::string refused[] = {
        "",
        "../secret",
        "secret/x",
        "/etc/passwd",
        "secret.json",
        "a.b",
        " birdcolors",
        "a\nb",
        "a\\b",
        "C:x",
        "\xc3\xbc",
        "..",
        "a b",
        std::string("a\0b", 3),
        std::string(TextResources::kMaxNameLength + 1, 'a'),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        testsupport::LogRecorder log;
        EXPECT_FALSE(TextResources::isPlainName(name));
        EXPECT_EQ(TextResources::pathOf(name), std::nullopt);
        EXPECT_EQ(TextResources::load(name), std::nullopt);
        // One line for the three calls above together, not one per call.
        EXPECT_EQ(log.count("refused"), 1u);
    }
    for (const std::string& name :
         {std::string("a"), std::string("Zz-09_"), std::string(TextResources::kMaxNameLength, 'a')})
        EXPECT_TRUE(TextResources::isPlainName(name)) << name;
}

TEST_F(TextResourcesTest, a_resource_that_cannot_be_read_is_reported) {
    // A folder with the resource's file name exists but holds no text, which sets this case apart
    // from a missing file.
    fs::create_directories(assets / "Resources" / "folder.json");
    testsupport::LogRecorder log;
    EXPECT_EQ(TextResources::load("folder"), std::nullopt);
    EXPECT_EQ(log.count("cannot be read"), 1u);
}

} // namespace
