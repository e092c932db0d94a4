// Glyph atlases kept between runs: the atlas read back is the one rasterised, and a file that is
// damaged, cut short or made from other font bytes is never used.
#include "engine/ui/Font.h"
#include "engine/ui/FontCache.h"
#include "tests/support/CacheFolder.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using engine::Font;
namespace fs = std::filesystem;
namespace fontcache = engine::fontcache;

namespace {

// Points the font code at a folder of the test's own and compares atlases that went through the
// cache with one rasterised while the cache was off. The cache folder is a static setting shared
// by all fonts, so SetUp sets it, TearDown clears it, and uncached() turns it off and on again in
// between. Where a test wants the file itself to be read, it loads a new Font, which plays the
// part of a later run of the program.
class FontCacheTest : public testing::Test {
protected:
    void SetUp() override { Font::setCacheFolder(cache.path()); }
    void TearDown() override { Font::setCacheFolder({}); }
    static std::unique_ptr<Font> font() {
        auto f = Font::load(Font::kStandardPath);
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void. A missing font is recorded as a failure and null is returned.
        EXPECT_NE(f, nullptr) << "DejaVu Sans (fonts-dejavu-core) is needed for text tests";
        return f;
    }
    std::vector<fs::path> files() const { return cache.files(); }
    // Numbers are compared exactly, without tolerance: reading back must change nothing.
    static void expectSame(const Font::Atlas& a, const Font::Atlas& b) {
        EXPECT_EQ(a.pixelSize, b.pixelSize);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.ascent, b.ascent);
        EXPECT_EQ(a.descent, b.descent);
        EXPECT_EQ(a.lineGap, b.lineGap);
        // Compared inside EXPECT_TRUE so that a difference does not print both pixel buffers.
        EXPECT_TRUE(a.pixels == b.pixels);
        // With equal counts, finding every code point of a in b proves that both hold the same
        // set. A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
        for (const auto& [cp, g] : a.glyphs) {
            const auto it = b.glyphs.find(cp);
            ASSERT_NE(it, b.glyphs.end()) << cp;
            const Font::Glyph& h = it->second;
            EXPECT_TRUE(g.x0 == h.x0 && g.y0 == h.y0 && g.x1 == h.x1 && g.y1 == h.y1 && g.u0 == h.u0 &&
                        g.v0 == h.v0 && g.u1 == h.u1 && g.v1 == h.v1 && g.advance == h.advance)
                << cp;
        }
    }
    // The atlas as rasterised with no cache at all.
    Font::Atlas uncached(float pixelSize) const {
        Font::setCacheFolder({});
        auto f = font();
        // A copy, because the font is destroyed when this function returns.
        Font::Atlas a = f ? f->atlas(pixelSize) : Font::Atlas{};
        Font::setCacheFolder(folder);
        return a;
    }
    testsupport::CacheFolder cache;
    // Must stay below cache: members are initialised in the order of declaration, and this one is
    // bound to the cache's path.
    const fs::path& folder = cache.path();
};

TEST_F(FontCacheTest, an_atlas_is_kept_once_and_read_back_as_it_was_rasterised) {
    // Made with the cache off, so it leaves no file and the counts below start from none.
    const Font::Atlas made = uncached(32);

    auto first = font();
    const Font::Atlas& written = first->atlas(32);
    ASSERT_EQ(files().size(), 1u);
    // A file written again is a new one renamed into place: another inode.
    auto inode = [](const fs::path& p) {
        // Zero stands for a file that could not be examined.
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto written0 = inode(files()[0]);
    expectSame(made, written);

    auto second = font();
    const Font::Atlas& read = second->atlas(32);
    expectSame(made, read);
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(inode(files()[0]), written0) << "a good file is read, not written again";
    // Another size is a file of its own.
    second->atlas(20);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(FontCacheTest, a_damaged_short_or_foreign_file_is_ignored_and_made_anew) {
    const Font::Atlas made = uncached(24);
    font()->atlas(24);
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files()[0];
    std::ifstream in(file, std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    // Each entry gets its own copy of the good bytes. XOR with a non-zero value changes a byte
    // whatever it held, so every flip is real damage; the offsets need a file of at least 100
    // bytes.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"one pixel changed",
         [](std::string s) {
             s[s.size() - 100] ^= 0x5A;
             return s;
         }},
        {"a glyph changed",
         [](std::string s) {
             s[60] ^= 0x01;
             return s;
         }},
        {"its hash changed",
         [](std::string s) {
             s.back() ^= 0x01;
             return s;
         }},
        {"bytes after its end", [](std::string s) { return s + "x"; }},
        {"not an atlas",
         [](std::string s) {
             s[0] = 'Q';
             return s;
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        {
            // The inner block closes the stream, so the damaged bytes are on disk before the font
            // looks for them.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << damage(good);
        }
        expectSame(made, font()->atlas(24));
        std::ifstream again(file, std::ios::binary);
        // Byte for byte the first file again, so rasterising and writing must give the same result
        // each time.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()) ==
                    good)
            << "the damaged file is replaced";
    }
    // A whole file made from other font bytes is never read as this font's.
    EXPECT_FALSE(fontcache::read(file, 12345, 24).has_value());
}

TEST_F(FontCacheTest, the_folder_keeps_the_atlases_used_last_and_no_more) {
    auto f = font();
    ASSERT_TRUE(f);
    for (int px = 1; px <= 12; ++px)
        f->atlas(static_cast<float>(px));
    ASSERT_EQ(files().size(), 12u);
    // Each file an hour older than the size before it (size 12 the oldest) ...
    auto fileOf = [&](int px) {
        for (const fs::path& p : files())
            if (p.filename().string().ends_with("-" + std::to_string(px) + ".atlas")) return p;
        return fs::path();
    };
    const auto now = fs::file_time_type::clock::now();
    for (int px = 1; px <= 12; ++px)
        fs::last_write_time(fileOf(px), now - std::chrono::hours(px));
    // ... and size 12 read back by a later run: it counts as used now.
    font()->atlas(12);
    // Size 12 is now the newest, followed by 1, 2, 3 and 4 at one to four hours old; sizes 5 to 11
    // go.
    fontcache::trim(folder, 5);
    std::vector<std::string> kept;
    for (const fs::path& p : files())
        kept.push_back(p.filename().string().substr(p.filename().string().rfind('-') + 1));
    // Sorted as text, which puts "12.atlas" between "1.atlas" and "2.atlas".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"1.atlas", "12.atlas", "2.atlas", "3.atlas", "4.atlas"}));
}

TEST_F(FontCacheTest, a_folder_that_cannot_be_written_leaves_text_working_with_one_log_line) {
    if (::geteuid() == 0) {
        // Root writes anywhere: a plain file where the folder should be stands in for it.
        std::ofstream(folder) << "not a folder";
    } else {
        fs::create_directories(folder);
        // The folder can be listed and entered, but no file can be created in it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    testsupport::LogRecorder log;
    auto f = font();
    ASSERT_TRUE(f);
    EXPECT_GT(f->atlas(24).width, 0);
    // A second size is a second atlas to keep, yet the log must hold one line.
    EXPECT_GT(f->atlas(30).width, 0);
    EXPECT_EQ(log.count("cannot keep the font's atlases"), 1u);
    // The error code form does not throw if the removal fails.
    std::error_code ec;
    fs::remove(folder, ec);
}

} // namespace
