#include "engine/render/FrameCapture.h"

#include "engine/core/Log.h"

#include "engine/render/GlApi.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

FrameCapture::Image FrameCapture::read(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.pixels.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(img.pixels.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // The framebuffer's alpha is whatever blending left there; a picture of the screen is opaque.
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = 255;
    return img;
}

bool FrameCapture::writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        Log::write("Screen capture: nothing drawn to write to ", path);
        return false;
    }
    const std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) {
        Log::write("Screen capture: cannot make the folder of ", path, " (", ec.message(), ")");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        Log::write("Screen capture: cannot write ", path);
        return false;
    }
    return true;
}

} // namespace engine
