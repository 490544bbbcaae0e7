/*
 * Turns PNG bytes into a GPU texture in stages of rising cost: signature, byte count, header
 * dimensions, full decode, upload. A stage that fails fills in a message and returns false before
 * `dst` is passed on, so uploadTextureRGBA8 runs only for an image that decoded completely. The
 * dimension check has to stay between the two stb_image calls, because the second one allocates
 * the pixels.
 */
#include "renderer/textures/texture_image_png.h"

#include <climits>
#include <cstring>
#include <memory>

#include <stb_image.h>

#include "renderer/textures/texture_image.h"

namespace Vexo {

namespace {

std::string decodeFailure() {
    // stb_image remembers just the latest reason, so this has to run straight after the call that
    // failed.
    const char* reason = stbi_failure_reason();
    return std::string("PNG image does not decode: ") + (reason != nullptr ? reason : "no reason given");
}

} // namespace

bool uploadTexturePNG(Texture* dst, pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                      std::span<const uint8_t> bytes, std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                      std::string* failure) {
    uint32_t magic = 0;
    // Input shorter than four bytes leaves `magic` at 0, which differs from PNGMagic, so an empty
    // span is refused below.
    if (bytes.size() >= sizeof(magic)) {
        std::memcpy(&magic, bytes.data(), sizeof(magic));
    }
    if (magic != PNGMagic) {
        setImageFailure(failure, "not a PNG file");
        return false;
    }
    // stb_image takes the length as an int; a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        setImageFailure(failure, "PNG file of " + std::to_string(bytes.size()) + " bytes is too large");
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        setImageFailure(failure, decodeFailure());
        return false;
    }
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > ImageDimensionLimit ||
        static_cast<uint32_t>(height) > ImageDimensionLimit) {
        setImageFailure(failure, "PNG image of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
                          std::to_string(ImageDimensionLimit));
        return false;
    }
    // The final 4 forces RGBA output whatever the file stores, which is what makes the row pitch
    // `w * 4`.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
    if (pixels == nullptr) {
        setImageFailure(failure, decodeFailure());
        return false;
    }
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    // The size is widened first: 32768x32768 at 4 bytes is 2^32, which would wrap to 0 in 32 bits.
    uploadTextureRGBA8(dst, device, commandList, pixels.get(), uint64_t(w) * h * 4, w, h, w * 4, uploadResource);
    return true;
}

} // namespace Vexo
