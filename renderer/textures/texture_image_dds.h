#pragma once
// DDS files as texture packs carry them: the legacy header and the DX10 extension,
// block-compressed and plain formats, the whole mip chain uploaded through one staging
// buffer. A file is refused (false, with the reason) when its header does not decode,
// its format has no render format, it asks for more than the image limits, or its
// data is shorter than its header says.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/textures/texture.h"

namespace Vexo {

constexpr uint32_t DDSMagic = 0x20534444; // "DDS "

enum class DDSDimension : uint32_t {
    Texture1D,
    Texture2D,
    Texture3D, // a volume
    Cube,
};

struct DDSDescriptor {
    uint32_t dxgiFormat = 0; // a DXGI_FORMAT value; 0 = unknown
    DDSDimension dimension = DDSDimension::Texture2D;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1; // slices of a volume, 1 otherwise
    uint32_t mipCount = 1;
    uint32_t bitsPerElement = 0; // per pixel, or per block for block-compressed formats
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    uint32_t dataOffset = 0; // 128, or 148 with the DX10 header
};

/// Where one mip level lies in the staging buffer and in the file.
struct DDSMipLayout {
    uint64_t offset = 0;   // into the staging buffer, a multiple of 512
    uint64_t rowBytes = 0; // of the file's rows
    uint64_t rowPitch = 0; // in the staging buffer
    uint32_t rowCount = 0; // rows of the texture's level (of blocks for block formats)
    uint32_t sourceRowCount = 0; // rows the file holds for the level
    uint64_t sourceOffset = 0;   // from the file's start
};

struct DDSLayout {
    pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
    uint32_t alignedWidth = 0;
    uint32_t alignedHeight = 0;
    std::vector<DDSMipLayout> mips;
    uint64_t stagingSize = 0; // the end of the last level, not rounded
};

/// Fills `descriptor` from the header. True on failure (no DDS magic, a file shorter
/// than its header, a legacy cube map without all six faces), false on success.
bool decodeDDSHeader(std::span<const uint8_t> bytes, DDSDescriptor& descriptor, std::string* failure = nullptr);

/// 4x4 for the block-compressed formats, 1x1 for every other value.
void ddsBlockSize(uint32_t dxgiFormat, uint32_t& blockWidth, uint32_t& blockHeight);

/// Bits per pixel, or per block; 0 for values this renderer does not know.
uint32_t ddsBitsPerElement(uint32_t dxgiFormat);

/// The render format of the same name; UNKNOWN for every DXGI value without one.
pravik::RenderFormat renderFormatFromDXGI(uint32_t dxgiFormat);

/// The staging layout of a decoded file of `fileSize` bytes. False, with the reason,
/// when the file cannot be uploaded safely.
bool planDDSUpload(const DDSDescriptor& descriptor, uint64_t fileSize, DDSLayout& layout,
                   std::string* failure = nullptr);

/// Creates `dst`'s texture from a DDS file with its mip chain. False, touching
/// nothing, when the file is refused.
bool uploadTextureDDS(Texture* dst, pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                      std::span<const uint8_t> bytes, std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                      pravik::RenderPool* pool = nullptr, std::mutex* poolMutex = nullptr,
                      std::string* failure = nullptr);

} // namespace Vexo
