#pragma once
// The records the texture cache passes around: a cached or replacement texture, an
// upload request in the queue, and a replacement check waiting to be applied.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/common/tmem_records.h"

namespace Vexo {

class FileSystem;

/// A texture as shaders sample it. Owned by the texture map, or by the replacement
/// registry for replacement images; destroying it releases both GPU textures.
struct Texture {
    uint64_t creationFrame = 0;
    std::unique_ptr<pravik::RenderTexture> texture;     // decoded RGBA, or the replacement image
    std::unique_ptr<pravik::RenderTexture> tmemTexture; // the raw TMEM bytes; none for replacements
    pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tlut = 0;
    TileDescriptor tile;
    uint32_t mipmaps = 0;
    uint64_t memorySize = 0;
    std::vector<uint8_t> bytesTMEM; // kept for replacement lookups after a pack load
    bool decodeTMEM = false;
};

struct TextureUpload {
    uint64_t hash = 0;
    uint64_t creationFrame = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tlut = 0;
    TileDescriptor tile;
    std::vector<uint8_t> bytesTMEM; // empty when the caller gave none
    bool decodeTMEM = false;
};

enum class ReplacementOperation : uint32_t {
    Preload = 0,
    Stream = 1,
    Stall = 2,
    Auto = 3,
};

enum class ReplacementShift : uint32_t {
    None = 0,
    Half = 1,
    Auto = 2,
};

/// Where a texture pack's replacement for one hash lies and how it is loaded.
struct PackIndexEntry {
    uint32_t packIndex = 0;
    uint64_t hash = 0;
    std::string relativePath; // '/' separators, with its extension
    ReplacementOperation operation = ReplacementOperation::Preload;
    ReplacementOperation declaredOperation = ReplacementOperation::Preload;
    ReplacementShift shift = ReplacementShift::None;
    ReplacementShift declaredShift = ReplacementShift::None;
};

struct ReplacementCheck {
    uint64_t textureHash = 0; // the cached texture the check is for
    PackIndexEntry entry;
};

/// A pack file for the stream threads to load.
struct StreamRequest {
    uint32_t packIndex = 0;
    std::string relativePath; // as the pack index names it
    bool preload = false;     // queued by the pack loader
    // Taken from the registry with the request, so the read needs no registry access
    // and a pack closed meanwhile stays open until the read ends.
    std::shared_ptr<FileSystem> fileSystem;
    std::string packName; // for messages
};

/// A replacement image loaded by a stream thread, for the upload thread to register.
struct StreamResult {
    std::unique_ptr<Texture> texture;
    uint32_t packIndex = 0;
    std::string relativePath;
    bool preload = false;
    // The pack it was read from: a result whose pack was closed meanwhile is dropped.
    std::shared_ptr<FileSystem> fileSystem;
};

} // namespace Vexo
