#pragma once
// Reading back the drawn frame and writing it as a PNG file. The frame is read from the back
// buffer, so this runs after drawing and before the swap; GL's rows run bottom up and are turned
// over for the file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameCapture {
public:
    struct Image {
        int width = 0;
        int height = 0;
        // RGBA, rows top first, opaque.
        std::vector<uint8_t> pixels;
    };

    // The current framebuffer of `width` x `height` pixels.
    static Image read(int width, int height);
    // Writes the image into an existing folder (a missing folder is an error: the game makes no
    // folders the player did not ask for). False when it cannot be written, with one log line
    // naming the file and why; the same text goes to `error` when given.
    static bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);
};

} // namespace engine
