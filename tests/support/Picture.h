#pragma once
// A captured frame read back from its PNG, for tests that look at what was drawn.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

struct Pixel {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Pixel at(int x, int y) const;
    // Distinct colours in the picture (a blank frame has one).
    size_t distinctColors() const;
};

// Reads a PNG back; an empty picture when it cannot be read.
Picture readPng(const std::filesystem::path& path);

} // namespace testsupport
