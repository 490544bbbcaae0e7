/*
 * Reads a DDS header, plans where each mip level lies in the file and in a staging buffer, then
 * fills that buffer and records one copy per level. The steps run in that order and the first two
 * touch no graphics object, so a refused file leaves the destination as it was. The DXGI format
 * number found in the header drives the rest: it gives the bits per element, the block size and
 * the render format. The planner's checks are what keep the later copies inside the file's bytes,
 * so the upload must not run on a layout that was refused.
 */
#include "renderer/textures/texture_image_dds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "renderer/common/texture_description.h"
#include "renderer/textures/texture_image.h"

namespace Vexo {

namespace {

using pravik::RenderFormat;

// The magic takes 4 bytes and the legacy header 124, which makes 128; the DX10 extension adds 20
// more. Pixel data starts right after whichever header comes last.
constexpr uint32_t LegacyHeaderEnd = 128;
constexpr uint32_t DX10HeaderEnd = 148;

// Header fields, from the file's start.
constexpr size_t HeaderFlagsAt = 8, HeightAt = 12, WidthAt = 16, DepthAt = 24, MipCountAt = 28;
constexpr size_t PixelFlagsAt = 80, FourCCAt = 84, BitCountAt = 88, RedMaskAt = 92, GreenMaskAt = 96,
                 BlueMaskAt = 100, AlphaMaskAt = 104, Caps2At = 112;
constexpr size_t DX10FormatAt = 128, DX10DimensionAt = 132, DX10MiscFlagAt = 136;

constexpr uint32_t PixelFourCC = 0x4, PixelRGB = 0x40, PixelLuminance = 0x20000, PixelBump = 0x80000;
constexpr uint32_t HeaderDepth = 0x800000;
// Caps2AllFaces is the cube bit 0x200 together with the six face bits 0x400 to 0x8000, so one
// masked comparison tests them all.
constexpr uint32_t Caps2Cube = 0x200, Caps2AllFaces = 0xFE00, Caps2Volume = 0x200000;
constexpr uint32_t DX10MiscCube = 0x4;

// The DXGI_FORMAT values this file names.
enum Dxgi : uint32_t {
    // The enum is unscoped so that these names convert to the uint32_t the functions below return.
    // The numbers are compared with values read from files and must stay as DXGI defines them.
    R32G32B32A32_FLOAT = 2,
    R16G16B16A16_FLOAT = 10,
    R16G16B16A16_UNORM = 11,
    R16G16B16A16_SNORM = 13,
    R32G32_FLOAT = 16,
    R8G8B8A8_UNORM = 28,
    R8G8B8A8_SNORM = 31,
    R16G16_FLOAT = 34,
    R16G16_UNORM = 35,
    R16G16_SNORM = 37,
    R32_FLOAT = 41,
    R8G8_UNORM = 49,
    R8G8_SNORM = 51,
    R16_FLOAT = 54,
    R16_UNORM = 56,
    R8_UNORM = 61,
    BC1_UNORM = 71,
    BC2_UNORM = 74,
    BC3_UNORM = 77,
    BC4_UNORM = 80,
    BC4_SNORM = 81,
    BC5_UNORM = 83,
    BC5_SNORM = 84,
    B8G8R8A8_UNORM = 87,
};

// Packs the characters with the first in the lowest byte, as a little-endian read of the file
// gives them: "DXT1" becomes 0x31545844. The array of 5 is four characters and the terminator. The
// uint8_t casts stop a negative char from spreading its sign into the higher bytes.
constexpr uint32_t fourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// The first range is BC1 to BC5 and the second BC6H and BC7, with their typeless and sRGB forms.
// The numbers between them are not block formats.
bool isBlockCompressed(uint32_t dxgiFormat) {
    return (dxgiFormat >= 70 && dxgiFormat <= 84) || (dxgiFormat >= 94 && dxgiFormat <= 99);
}

// The four channel masks of a legacy pixel format, compared as a whole: a file matches a known
// layout only if all four are equal.
struct Masks {
    uint32_t r, g, b, a;
    bool operator==(const Masks&) const = default;
};

// Returns 0 for an unknown code, which the planner later refuses. DXT2 and DXT4 differ from DXT3
// and DXT5 only in having premultiplied alpha; the blocks are laid out alike, so they share a
// format and that difference is not kept.
uint32_t legacyFourCCFormat(uint32_t code) {
    switch (code) {
    case fourCC("DXT1"): return BC1_UNORM;
    case fourCC("DXT2"):
    case fourCC("DXT3"): return BC2_UNORM;
    case fourCC("DXT4"):
    case fourCC("DXT5"): return BC3_UNORM;
    case fourCC("ATI1"):
    case fourCC("BC4U"): return BC4_UNORM;
    case fourCC("BC4S"): return BC4_SNORM;
    case fourCC("ATI2"):
    case fourCC("BC5U"): return BC5_UNORM;
    case fourCC("BC5S"): return BC5_SNORM;
    // The Direct3D 9 format numbers some writers store in place of a FourCC.
    case 36: return R16G16B16A16_UNORM;
    case 110: return R16G16B16A16_SNORM;
    case 111: return R16_FLOAT;
    case 112: return R16G16_FLOAT;
    case 113: return R16G16B16A16_FLOAT;
    case 114: return R32_FLOAT;
    case 115: return R32G32_FLOAT;
    case 116: return R32G32B32A32_FLOAT;
    case 28: return R8_UNORM;
    default: return 0;
    }
}

// The first flag that is set, in the order RGB, luminance, bump, picks the table, and a miss there
// returns 0 without trying the next one.
uint32_t legacyMaskFormat(uint32_t flags, uint32_t bitCount, Masks masks) {
    if ((flags & PixelRGB) != 0) {
        if (bitCount != 32) {
            return 0;
        }
        // Masks apply to the pixel as a little-endian number, so red in 0x000000FF is the first
        // byte in memory. The alpha mask has to match too: the same colours with an alpha mask of
        // 0 give 0.
        if (masks == Masks{0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}) return R8G8B8A8_UNORM;
        if (masks == Masks{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}) return B8G8R8A8_UNORM;
        if (masks == Masks{0x0000FFFF, 0xFFFF0000, 0, 0}) return R16G16_UNORM;
        if (masks == Masks{0xFFFFFFFF, 0, 0, 0}) return R32_FLOAT;
        return 0;
    }
    if ((flags & PixelLuminance) != 0) {
        if (bitCount == 8 && masks == Masks{0xFF, 0, 0, 0}) return R8_UNORM;
        // A bit count of 8 is accepted here along with the 16 below. Row sizes come from the
        // chosen format, 16 bits per pixel, and not from the header's count.
        if (bitCount == 8 && masks == Masks{0xFF, 0, 0, 0xFF00}) return R8G8_UNORM;
        if (bitCount == 16 && masks == Masks{0xFFFF, 0, 0, 0}) return R16_UNORM;
        if (bitCount == 16 && masks == Masks{0xFF, 0, 0, 0xFF00}) return R8G8_UNORM;
        return 0;
    }
    // Bump formats hold signed values, hence the SNORM results for masks that may look like those
    // of the unsigned layouts.
    if ((flags & PixelBump) != 0) {
        if (bitCount == 16 && masks == Masks{0xFF, 0xFF00, 0, 0}) return R8G8_SNORM;
        if (bitCount == 32 && masks == Masks{0xFF, 0xFF00, 0xFF0000, 0xFF000000}) return R8G8B8A8_SNORM;
        if (bitCount == 32 && masks == Masks{0xFFFF, 0xFFFF0000, 0, 0}) return R16G16_SNORM;
        return 0;
    }
    return 0;
}

} // namespace

// DXGI numbers formats of one size mostly side by side, so ranges are enough. A block format gives
// the bits of a whole 4x4 block, which lets the planner use one row formula for both kinds:
// elements across times bits, divided by 8. Number 66 and those above 99 give 0.
uint32_t ddsBitsPerElement(uint32_t dxgiFormat) {
    const uint32_t f = dxgiFormat;
    if (f >= 1 && f <= 4) return 128;
    if (f >= 5 && f <= 8) return 96;
    if (f >= 9 && f <= 22) return 64; // R16G16B16A16, R32G32, R32G8X24
    if (f >= 23 && f <= 47) return 32;
    if (f >= 48 && f <= 59) return 16;
    if (f >= 60 && f <= 65) return 8;
    if (f >= 67 && f <= 69) return 32;
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81)) return 64; // BC1, BC4
    if ((f >= 73 && f <= 78) || (f >= 82 && f <= 84)) return 128; // BC2, BC3, BC5
    if (f == 85 || f == 86) return 16;
    if (f >= 87 && f <= 93) return 32;
    if (f >= 94 && f <= 99) return 128; // BC6H, BC7
    return 0;
}

void ddsBlockSize(uint32_t dxgiFormat, uint32_t& blockWidth, uint32_t& blockHeight) {
    const uint32_t size = isBlockCompressed(dxgiFormat) ? 4 : 1;
    blockWidth = size;
    blockHeight = size;
}

// Maps by position: each run of DXGI numbers is shifted by a fixed amount onto a run of
// RenderFormat, so 71 (BC1_UNORM) becomes value 55. Inserting or reordering RenderFormat values
// breaks these offsets without a compile error. Numbers that fall between the runs, such as 29,
// come out as UNKNOWN.
RenderFormat renderFormatFromDXGI(uint32_t dxgiFormat) {
    const uint32_t f = dxgiFormat;
    auto from = [](uint32_t first) { return static_cast<RenderFormat>(first); };
    if (f >= 1 && f <= 18) return from(f); // the first four families share their numbering
    if (f == 27 || f == 28) return from(f - 8);
    if (f >= 30 && f <= 32) return from(f - 9);
    if (f >= 33 && f <= 38) return from(f - 8);
    if (f == 39 || f == 40) return from(f - 8);
    if (f >= 41 && f <= 43) return from(f - 7);
    if (f >= 48 && f <= 64) return from(f - 11); // R8G8, R16 with D16_UNORM, R8
    if (f >= 70 && f <= 84) return from(f - 16); // BC1 to BC5
    if (f == 87) return RenderFormat::B8G8R8A8_UNORM;
    if (f >= 94 && f <= 99) return from(f - 25); // BC6H, BC7
    return RenderFormat::UNKNOWN;
}

// Works on a local descriptor and assigns it at the end, so the caller's stays unchanged on
// failure. An unknown pixel format is not a failure here: it leaves dxgiFormat at 0 or at the
// file's number, and planDDSUpload refuses it.
bool decodeDDSHeader(std::span<const uint8_t> bytes, DDSDescriptor& descriptor, std::string* failure) {
    if (bytes.size() < 4 || readImageU32(bytes, 0) != DDSMagic) {
        setImageFailure(failure, "not a DDS file");
        return true;
    }
    if (bytes.size() < LegacyHeaderEnd) {
        setImageFailure(failure, "DDS header cut short at " + std::to_string(bytes.size()) + " bytes");
        return true;
    }
    DDSDescriptor decoded;
    const uint32_t headerFlags = readImageU32(bytes, HeaderFlagsAt);
    // A size or mip count stored as 0 is read as 1, which the planner's arithmetic relies on.
    decoded.height = std::max(readImageU32(bytes, HeightAt), 1u);
    decoded.width = std::max(readImageU32(bytes, WidthAt), 1u);
    decoded.mipCount = std::max(readImageU32(bytes, MipCountAt), 1u);
    const uint32_t pixelFlags = readImageU32(bytes, PixelFlagsAt);
    const uint32_t code = readImageU32(bytes, FourCCAt);
    const uint32_t caps2 = readImageU32(bytes, Caps2At);

    // Both the code and the flag that marks it as valid are needed; with the code alone the file
    // is read through its masks. The extension then needs its own length check before its fields
    // are read.
    if (code == fourCC("DX10") && (pixelFlags & PixelFourCC) != 0) {
        if (bytes.size() < DX10HeaderEnd) {
            setImageFailure(failure, "DDS extension header cut short at " + std::to_string(bytes.size()) + " bytes");
            return true;
        }
        decoded.dxgiFormat = readImageU32(bytes, DX10FormatAt);
        switch (readImageU32(bytes, DX10DimensionAt)) {
        case 2: decoded.dimension = DDSDimension::Texture1D; break;
        case 3:
            decoded.dimension =
                (readImageU32(bytes, DX10MiscFlagAt) & DX10MiscCube) != 0 ? DDSDimension::Cube : DDSDimension::Texture2D;
            break;
        case 4: decoded.dimension = DDSDimension::Texture3D; break;
        // Any other dimension value keeps the descriptor's default, Texture2D.
        default: break;
        }
        decoded.dataOffset = DX10HeaderEnd;
    } else {
        if ((pixelFlags & PixelFourCC) != 0) {
            decoded.dxgiFormat = legacyFourCCFormat(code);
        } else {
            const Masks masks{readImageU32(bytes, RedMaskAt), readImageU32(bytes, GreenMaskAt), readImageU32(bytes, BlueMaskAt),
                              readImageU32(bytes, AlphaMaskAt)};
            decoded.dxgiFormat = legacyMaskFormat(pixelFlags, readImageU32(bytes, BitCountAt), masks);
        }
        // The volume test comes first, so a file marked both as a volume and as a cube is taken as
        // a volume and skips the face check.
        if ((caps2 & Caps2Volume) != 0 || (headerFlags & HeaderDepth) != 0) {
            decoded.dimension = DDSDimension::Texture3D;
        } else if ((caps2 & Caps2Cube) != 0) {
            if ((caps2 & Caps2AllFaces) != Caps2AllFaces) {
                setImageFailure(failure, "DDS cube map without all six faces");
                return true;
            }
            decoded.dimension = DDSDimension::Cube;
        }
        decoded.dataOffset = LegacyHeaderEnd;
    }
    // Depth is read for volumes only. Elsewhere it stays 1, because the planner multiplies by it
    // to step over the slices of a level.
    if (decoded.dimension == DDSDimension::Texture3D) {
        decoded.depth = std::max(readImageU32(bytes, DepthAt), 1u);
    }
    decoded.bitsPerElement = ddsBitsPerElement(decoded.dxgiFormat);
    ddsBlockSize(decoded.dxgiFormat, decoded.blockWidth, decoded.blockHeight);
    descriptor = decoded;
    return false;
}

bool planDDSUpload(const DDSDescriptor& d, uint64_t fileSize, DDSLayout& layout, std::string* failure) {
    const RenderFormat format = renderFormatFromDXGI(d.dxgiFormat);
    // A known bit size is not enough: DXGI 29 has 32 bits per element but no render format, and is
    // refused here.
    if (format == RenderFormat::UNKNOWN || d.bitsPerElement == 0) {
        setImageFailure(failure, "DDS pixel format " + std::to_string(d.dxgiFormat) + " is not supported");
        return false;
    }
    // This limit must come before the layout loop: it keeps the rounding of the sides and the row
    // products below far from overflow.
    if (d.width > ImageDimensionLimit || d.height > ImageDimensionLimit) {
        setImageFailure(failure, "DDS image of " + std::to_string(d.width) + "x" + std::to_string(d.height) +
                          " is larger than " + std::to_string(ImageDimensionLimit));
        return false;
    }
    if (d.dimension == DDSDimension::Texture1D && d.height != 1) {
        setImageFailure(failure, "1D DDS image with a height of " + std::to_string(d.height));
        return false;
    }
    // At most 15 levels pass, for a side of 16384. That bounds the loop below and keeps its shifts
    // under 32, past which they would be undefined.
    if (d.mipCount > fullMipChainLength(d.width, d.height)) {
        setImageFailure(failure, "DDS mip count " + std::to_string(d.mipCount) + " is more than a " + std::to_string(d.width) +
                          "x" + std::to_string(d.height) + " image has");
        return false;
    }

    DDSLayout planned;
    planned.format = format;
    const uint64_t bw = d.blockWidth, bh = d.blockHeight;
    planned.alignedWidth = static_cast<uint32_t>(alignUp(d.width, bw));
    planned.alignedHeight = static_cast<uint32_t>(alignUp(d.height, bh));
    // MENDED: a multiple of the element size too, or the footprint's row width misses 12-byte texels' pitch.
    const uint64_t pitchAlignment = std::lcm(uint64_t(FootprintRowPitch), uint64_t(pravik::RenderFormatSize(format)));
    // For an 8x8 BC1 file with a legacy header, level 0 has two rows of 16 bytes at file offset
    // 128 and takes staging bytes 0 to 511 at a pitch of 256. Level 1 has one row of 8 bytes at
    // file offset 160 and staging offset 512, ending at 768. Level 2 then starts at file offset
    // 168 and staging offset 1024.
    uint64_t total = 0;
    uint64_t source = d.dataOffset;
    uint64_t sourceEnd = source;
    for (uint32_t m = 0; m < d.mipCount; m++) {
        DDSMipLayout mip;
        const uint64_t fileBlocksWide = (std::max(1u, d.width >> m) + bw - 1) / bw;
        const uint64_t fileBlocksHigh = (std::max(1u, d.height >> m) + bh - 1) / bh;
        // The texture's levels are halved from the rounded size, the file's from the true one. A
        // block image 9 wide is rounded to 12: level 1 is 4 wide and one block in the file, but 6
        // wide and two blocks in the texture.
        const uint64_t textureBlocksWide = (std::max(1u, planned.alignedWidth >> m) + bw - 1) / bw;
        mip.offset = alignUp(total, FootprintPlacement);
        mip.rowBytes = (fileBlocksWide * d.bitsPerElement + 7) / 8;
        // MENDED: the level can be a block wider than the file's (odd size halved): the pitch holds the wider row.
        const uint64_t textureRowBytes = (textureBlocksWide * d.bitsPerElement + 7) / 8;
        mip.rowPitch = alignUp(std::max(mip.rowBytes, textureRowBytes), pitchAlignment);
        mip.rowCount = static_cast<uint32_t>(std::max<uint64_t>(1, ((planned.alignedHeight >> m) + bh - 1) / bh));
        mip.sourceRowCount = static_cast<uint32_t>(fileBlocksHigh);
        mip.sourceOffset = source;
        total = mip.offset + mip.rowCount * mip.rowPitch;
        // Only the first slice counts towards the end of the needed data. A cube map needs no
        // extra step, since DDS stores the whole mip chain of one face before the next face.
        const uint64_t levelBytes = fileBlocksHigh * mip.rowBytes;
        sourceEnd = source + levelBytes;
        // A volume's level holds every slice; only the first is read.
        source += levelBytes * std::max(1u, d.depth >> m);
        planned.mips.push_back(mip);
    }
    planned.stagingSize = total;
    // Checked before the file size because it also bounds each level's bytes, and so keeps the
    // source offsets, multiplied by a depth that has no limit of its own, from wrapping unnoticed.
    if (total > ImageStagingLimit) {
        setImageFailure(failure, "DDS image would need a staging buffer of " + std::to_string(total) + " bytes");
        return false;
    }
    // Offsets grow from level to level, so the end of the last one covers every earlier read.
    if (sourceEnd > fileSize) {
        setImageFailure(failure, "DDS data is " + std::to_string(fileSize) + " bytes, shorter than the " +
                          std::to_string(sourceEnd) + " its header describes");
        return false;
    }
    layout = std::move(planned);
    return true;
}

bool uploadTextureDDS(Texture* dst, pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                      std::span<const uint8_t> bytes, std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                      pravik::RenderPool* pool, std::mutex* poolMutex, std::string* failure) {
    DDSDescriptor descriptor;
    // The two steps report in opposite ways: true means refused here, while planDDSUpload returns
    // false for that.
    if (decodeDDSHeader(bytes, descriptor, failure)) {
        return false;
    }
    DDSLayout layout;
    if (!planDDSUpload(descriptor, bytes.size(), layout, failure)) {
        return false;
    }

    // Volumes and cube maps give their first slice or face: packs hold 2D textures.
    pravik::RenderTextureDesc desc =
        texture2DDescription(layout.alignedWidth, layout.alignedHeight, layout.format, pravik::RenderTextureFlag::NONE);
    desc.mipLevels = descriptor.mipCount;
    if (descriptor.dimension == DDSDimension::Texture1D) {
        desc.dimension = pravik::RenderTextureDimension::TEXTURE_1D;
    }
    dst->texture = device->createTexture(desc);
    dst->format = layout.format;
    // The record holds the rounded size the texture was created with: a block image 10 wide is
    // stored as 12.
    dst->width = layout.alignedWidth;
    dst->height = layout.alignedHeight;
    dst->mipmaps = descriptor.mipCount;

    uploadResource = createStagingBuffer(device, layout.stagingSize, pool, poolMutex);
    dst->memorySize = layout.stagingSize;
    auto* mapped = static_cast<uint8_t*>(uploadResource->map(0, nullptr));
    if (mapped != nullptr) {
        // Clears the row padding and the gaps between levels, which the copies below do not write.
        std::memset(mapped, 0, layout.stagingSize);
        for (const DDSMipLayout& mip : layout.mips) {
            // The texture's level may have a row more than the file's; that row stays zero.
            const uint32_t rows = std::min(mip.rowCount, mip.sourceRowCount);
            const uint8_t* source = bytes.data() + mip.sourceOffset;
            // Without padding the level goes over in one piece, as with 64 RGBA8 texels, which
            // fill 256 bytes exactly.
            if (mip.rowBytes == mip.rowPitch) {
                std::memcpy(mapped + mip.offset, source, rows * mip.rowPitch);
            } else {
                for (uint32_t row = 0; row < rows; row++) {
                    std::memcpy(mapped + mip.offset + row * mip.rowPitch, source + row * mip.rowBytes, mip.rowBytes);
                }
            }
        }
        uploadResource->unmap(0, nullptr);
    }

    // The texture must be in the copy layout before the copies. No later transition is recorded,
    // so it is left in COPY_DEST.
    const pravik::RenderTextureBarrier barrier{dst->texture.get(), pravik::RenderTextureLayout::COPY_DEST};
    commandList->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    const uint32_t elementSize = pravik::RenderFormatSize(layout.format);
    for (uint32_t m = 0; m < descriptor.mipCount; m++) {
        const DDSMipLayout& mip = layout.mips[m];
        // Turns the pitch into texels: elements per row times the block width. With 8-byte blocks,
        // a pitch of 256 is 32 blocks, or 128 texels.
        const auto rowWidth = static_cast<uint32_t>((mip.rowPitch + elementSize - 1) / elementSize) * descriptor.blockWidth;
        commandList->copyTextureRegion(
            pravik::RenderTextureCopyLocation::Subresource(dst->texture.get(), m, 0),
            pravik::RenderTextureCopyLocation::PlacedFootprint(uploadResource.get(), layout.format,
                                                               std::max(1u, layout.alignedWidth >> m),
                                                               std::max(1u, layout.alignedHeight >> m), 1, rowWidth,
                                                               mip.offset),
            0, 0, 0, nullptr);
    }
    return true;
}

} // namespace Vexo
