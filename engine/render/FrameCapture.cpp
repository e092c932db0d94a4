/*
 * Reads the drawn frame back from OpenGL as a top-down opaque RGBA image, and writes such an image
 * to a PNG file. Reading needs a current GL context; writing needs only the image.
 */
#include "engine/render/FrameCapture.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

FrameCapture::Image FrameCapture::read(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    // Widening to size_t before multiplying keeps large sizes from overflowing int.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    // Rows must arrive unpadded to fit raw: with an alignment of 8, a row of 3 pixels would take
    // 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.pixels.resize(raw.size());
    // OpenGL delivers the bottom row first, so rows are reversed: at height 3, row 0 comes from
    // raw row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(img.pixels.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // The framebuffer's alpha is whatever blending left there; a picture of the screen is opaque.
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = 255;
    return img;
}

bool FrameCapture::writePng(const std::string& path, const Image& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        const std::string text = "Screen capture: " + why;
        Log::error(text);
        if (error) *error = text;
        return false;
    };
    // The empty image that read returns for a non-positive size ends here.
    if (image.width <= 0 || image.height <= 0) return fail("nothing drawn to write to " + path);
    const std::filesystem::path p(path);
    std::error_code ec;
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    // With an error code the check does not throw; a failed query counts as a missing folder.
    if (!std::filesystem::is_directory(folder, ec))
        return fail("cannot write " + path + ": the folder " + folder.string() + " does not exist");
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return fail("cannot write " + path + " (" + std::strerror(errno) + ")");
    return true;
}

} // namespace engine
