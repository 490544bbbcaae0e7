#pragma once
// "vexo-low-mip-cache.bin": small ready-made mip chains of a pack's replacement
// textures, keyed by the replacement file's path, drawn while the full image streams
// in. The file is records of a header, the path and the levels, laid out so that the
// whole file is one staging buffer and each level is copied straight from it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "gfxapi/render_interface.h"
#include "renderer/textures/texture.h"

namespace Vexo {

constexpr uint32_t LowMipMagic = 0x434D4F4C; // "LOMC"
constexpr uint32_t LowMipLatestVersion = 3;
inline constexpr const char* LowMipCacheFileName = "vexo-low-mip-cache.bin";

struct LowMipEntry {
    std::unique_ptr<Texture> texture;
    bool shaderReady = false; // set by the upload thread once the texture is shader-readable
};

/// By pack-relative path with '/' separators.
using LowMipMap = std::unordered_map<std::string, LowMipEntry>;

/// Creates a texture per record whose path `lowMipTextures` does not hold yet and
/// records their copies from the staging buffer it leaves in `uploadResource`. True
/// when the records ran to the end of the file; otherwise false with the reason, and
/// the map, the counter and the command list untouched. `memory` grows by the bytes
/// of the entries added.
bool loadLowMipCache(pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                     std::span<const uint8_t> bytes, std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                     LowMipMap& lowMipTextures, uint64_t& memory, std::string* failure = nullptr);

} // namespace Vexo
