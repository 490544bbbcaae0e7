#pragma once
// PNG files made in memory with stb_image_write, for tests and benchmarks that need
// real replacement images.
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

namespace test {

/// A PNG of `channels` 8-bit channels per pixel from tightly packed rows.
inline std::vector<uint8_t> pngFile(int width, int height, const std::vector<uint8_t>& pixels, int channels = 4) {
    std::vector<uint8_t> file;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &file, width, height, channels, pixels.data(), width * channels);
    return file;
}

} // namespace test
