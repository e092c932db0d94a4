// The game's executable draws the showcase scene and writes the frame: sky above, the lit boxes
// where the scene puts them, and the UI controls on top. By default through the offscreen driver
// (no display needed); with ZORVEK_X11_TEST set, through a real X11 window (run under xvfb-run).
#include "tests/support/Picture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::Pixel;

bool isSky(Pixel p) {
    return p.b > 180 && p.b > p.r + 30;
}
bool isReddish(Pixel p) {
    return p.r > p.g + 50 && p.r > p.b + 50;
}
bool isTeal(Pixel p) {
    return p.g > p.r + 30 && p.b > p.r + 30;
}
bool isGrass(Pixel p) {
    return p.g > p.r + 15 && p.g > p.b + 15;
}
bool isButtonBlue(Pixel p) {
    return p.b > 200 && p.r < 100;
}

TEST(Showcase, the_game_draws_the_sky_the_boxes_and_the_controls) {
    const bool x11 = std::getenv("ZORVEK_X11_TEST") != nullptr;
    if (x11 && !std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const fs::path dir = fs::temp_directory_path() / ("zorvek-showcase-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "showcase.png";

    std::string env = "ALSOFT_DRIVERS=null ZORVEK_DATA_DIR='" + (dir / "data").string() + "' ";
    if (!x11) env += "SDL_VIDEODRIVER=offscreen DISPLAY= ";
    const std::string cmd = env + "'" + ZORVEK_EXE +
                            "' --scene showcase --size 640x360 --frames 20 --screenshot '" + shot.string() +
                            "' > '" + (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the game failed; its output is in " << (dir / "out.txt");

    testsupport::Picture pic = testsupport::readPng(shot);
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 360);
    EXPECT_GT(pic.distinctColors(), 100u) << "not a blank frame";
    EXPECT_TRUE(isSky(pic.at(480, 8))) << "sky at the top";
    EXPECT_TRUE(isReddish(pic.at(240, 140))) << "the tall brick box, left of the middle";
    EXPECT_TRUE(isTeal(pic.at(320, 180))) << "the wide teal box in the middle";
    EXPECT_TRUE(isGrass(pic.at(300, 345))) << "grass in the foreground";
    EXPECT_TRUE(isButtonBlue(pic.at(100, 80))) << "the blue button of the UI panel";
    fs::remove_all(dir);
}

} // namespace
