// Low-mip cache files of any contents, as a downloaded texture pack may hold them,
// read into a map that already holds one path. An accepted file must copy every level
// from inside its staging copy; a refused one leaves the map, the counter and the
// command list as they were. The sanitizers catch any read past the file.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "image_upload_device.h"
#include "renderer/textures/low_mip_cache.h"
#include "renderer/textures/texture_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    test::ImageUploadDevice device;
    std::unique_ptr<pravik::RenderBuffer> staging;
    Vexo::LowMipMap map;
    map["held.dds"].texture = std::make_unique<Vexo::Texture>();
    uint64_t memory = 0;
    std::string failure;
    const bool loaded = Vexo::loadLowMipCache(&device, &device.commandList, bytes, staging, map, memory, &failure);
    FUZZ_CHECK(loaded == failure.empty());
    if (!loaded) {
        FUZZ_CHECK(map.size() == 1 && memory == 0 && device.log.liveTextures() == 0);
        FUZZ_CHECK(device.log.barrierCalls.empty() && device.log.copies.empty());
        return 0;
    }
    // An empty file loads nothing and gets no staging buffer (there is no buffer of size 0).
    FUZZ_CHECK(size == 0 ? staging == nullptr : test::stagingBytes(staging).size() == size);
    uint64_t levels = 0;
    for (const auto& [path, entry] : map) {
        FUZZ_CHECK(path.find('\\') == std::string::npos);
        levels += path == "held.dds" ? 0 : entry.texture->mipmaps;
    }
    FUZZ_CHECK(device.log.copies.size() == levels);
    for (const auto& copy : device.log.copies) {
        FUZZ_CHECK(copy.offset % Vexo::FootprintPlacement == 0);
        FUZZ_CHECK(test::ImageUploadLog::readEnd(copy) <= size);
    }
    return 0;
}
