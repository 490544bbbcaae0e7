// DDS files of any contents, as a downloaded texture pack may hold them, through the
// upload a stream thread makes. A file that decodes and is accepted must lay every
// level's footprint inside its staging buffer and within the image limits; the
// sanitizers catch any read past the file.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "image_upload_device.h"
#include "renderer/textures/texture_image.h"
#include "renderer/textures/texture_image_dds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    test::ImageUploadDevice device;
    Vexo::Texture texture;
    std::unique_ptr<pravik::RenderBuffer> staging;
    std::string failure;
    const bool uploaded =
        Vexo::uploadTextureDDS(&texture, &device, &device.commandList, bytes, staging, nullptr, nullptr, &failure);
    FUZZ_CHECK(uploaded == failure.empty());
    if (!uploaded) {
        FUZZ_CHECK(device.log.textures.empty() && device.log.buffers.empty() && staging == nullptr);
        return 0;
    }
    FUZZ_CHECK(texture.width <= Vexo::ImageDimensionLimit + 3 && texture.height <= Vexo::ImageDimensionLimit + 3);
    FUZZ_CHECK(texture.format != pravik::RenderFormat::UNKNOWN);
    const uint64_t stagingSize = test::stagingBytes(staging).size();
    FUZZ_CHECK(stagingSize <= Vexo::ImageStagingLimit && texture.memorySize == stagingSize);
    FUZZ_CHECK(device.log.copies.size() == texture.mipmaps);
    for (const auto& copy : device.log.copies) {
        FUZZ_CHECK(copy.offset % Vexo::FootprintPlacement == 0);
        FUZZ_CHECK(test::ImageUploadLog::readEnd(copy) <= stagingSize);
    }
    return 0;
}
