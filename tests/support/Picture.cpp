/*
 * Decodes a PNG into rows of four-byte pixels and answers questions about its colours, leaving
 * alpha out.
 */
#include "tests/support/Picture.h"

#include <set>
#include <stb/stb_image.h>

namespace testsupport {

Pixel Picture::at(int x, int y) const {
    // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Coordinates must lie inside
    // the picture.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

size_t Picture::distinctColors() const {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 |
                    rgba[i + 2]);
    return seen.size();
}

Picture readPng(const std::filesystem::path& path) {
    Picture p;
    int channels = 0;
    // The final 4 forces RGBA output whatever channels the file has, which the indexing relies on.
    unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

} // namespace testsupport
