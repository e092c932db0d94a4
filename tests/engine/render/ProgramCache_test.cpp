// Linked shader programs kept between runs: a scene drawn with programs loaded from the cache
// looks exactly as one drawn with programs compiled from their sources, and a damaged or foreign
// file is compiled anew and replaced.
#include "engine/platform/CacheFile.h"
#include "engine/render/GlProgram.h"
#include "tests/engine/render/TestScene.h"
#include "tests/support/CacheFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::GlProgram;

namespace {

// Builds the same small program repeatedly against a cache folder and asks loadedFromCache() where
// each copy came from. The first build is compiled and leaves a file behind; a later build from
// the same sources must load it. One test compares whole pictures drawn both ways, the other
// spoils the file and expects one recompile followed by a good load. The folder is a static
// setting of GlProgram, so the fixture sets it before each test and clears it afterwards.
constexpr const char* kVertex =
    "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
constexpr const char* kFragment =
    "out vec4 color;\nuniform vec3 tint;\nvoid main() { color = vec4(tint, 1.0); }\n";

class ProgramCacheTest : public testing::Test {
protected:
    void SetUp() override { GlProgram::setBinaryCacheFolder(cache.path()); }
    // The setting outlives the fixture, while the folder object does not, so the path is cleared
    // before cache is destroyed.
    void TearDown() override { GlProgram::setBinaryCacheFolder({}); }
    std::vector<fs::path> files() const { return cache.files("program-"); }
    testsupport::CacheFolder cache;
    // Bound to what cache.path() returns, so cache has to stay declared above it: members are
    // built in order of declaration.
    const fs::path& folder = cache.path();
};

TEST_F(ProgramCacheTest, a_scene_drawn_from_kept_programs_matches_one_drawn_from_sources) {
    rendertest::Picture compiled, loaded;
    {
        // The inner block closes the first window before the second scene opens its own, so the
        // later programs cannot lean on a live GL context.
        rendertest::TestScene scene;
        if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
        GlProgram probe("probe", kVertex, kFragment, scene.window->isGles());
        ASSERT_TRUE(probe.valid());
        EXPECT_FALSE(probe.loadedFromCache());
        // A valid program that left no file means there is nothing to load in the second half.
        if (files().empty()) GTEST_SKIP() << "this driver hands out no program binaries";
        scene.buildDefault();
        compiled = scene.drawTo(folder / "compiled.png");
    }
    // Counted after drawing, so the scene's own programs are included. The pictures share the
    // folder but do not match the prefix.
    const size_t kept = files().size();
    {
        rendertest::TestScene scene;
        GlProgram probe("probe", kVertex, kFragment, scene.window->isGles());
        ASSERT_TRUE(probe.valid());
        EXPECT_TRUE(probe.loadedFromCache());
        EXPECT_GE(probe.uniform("tint"), 0);
        scene.buildDefault();
        loaded = scene.drawTo(folder / "loaded.png");
    }
    EXPECT_EQ(files().size(), kept) << "loaded programs are not written again";
    ASSERT_EQ(compiled.width, loaded.width);
    ASSERT_EQ(compiled.height, loaded.height);
    EXPECT_TRUE(compiled.rgba == loaded.rgba);
}

TEST_F(ProgramCacheTest, a_damaged_or_foreign_file_is_compiled_anew_and_replaced) {
    rendertest::TestScene scene;
    if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
    const bool gles = scene.window->isGles();
    { GlProgram first("probe", kVertex, kFragment, gles); }
    if (files().empty()) GTEST_SKIP() << "this driver hands out no program binaries";
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files()[0];
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte changed",
         [&] {
             // Flips a single bit of the middle byte; the length stays the same, so a check of the
             // size alone would miss it.
             std::string s = good;
             s[s.size() / 2] ^= 0x20;
             return s;
         }()},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        // The first build must reject the damage and compile; the second shows that the compile
        // also rewrote the file.
        GlProgram again("probe", kVertex, kFragment, gles);
        EXPECT_TRUE(again.valid());
        EXPECT_FALSE(again.loadedFromCache());
        GlProgram third("probe", kVertex, kFragment, gles);
        EXPECT_TRUE(third.valid());
        EXPECT_TRUE(third.loadedFromCache()) << "the file was replaced by a good one";
    }
    // A whole, well-formed file whose binary is in a format this driver does not have (another
    // driver's): refused by the driver, compiled anew.
    auto payload = engine::readCacheFile(file, "ZVPROGB1", 64u << 20);
    // The last round left a good file, and the size check guarantees that the two bytes altered
    // next exist.
    ASSERT_TRUE(payload && payload->size() > 4);
    (*payload)[0] ^= 0x5A;
    (*payload)[1] ^= 0x3C;
    ASSERT_TRUE(engine::writeCacheFile(file, "ZVPROGB1", *payload));
    GlProgram foreign("probe", kVertex, kFragment, gles);
    EXPECT_TRUE(foreign.valid());
    EXPECT_FALSE(foreign.loadedFromCache());
    GlProgram after("probe", kVertex, kFragment, gles);
    EXPECT_TRUE(after.loadedFromCache());
}

} // namespace
