// Texture creation from image bytes on a recording device: the staging layout of
// RGBA and DDS uploads against worked numbers, the bytes that land in the staging
// buffer, DDS header decoding, and the files a downloaded pack may hold that are
// refused without anything being created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/image_upload_device.h"
#include "../support/png_file_builder.h"
#include "dds_file_builder.h"
#include "renderer/textures/texture_image.h"
#include "renderer/textures/texture_image_dds.h"
#include "renderer/textures/texture_image_png.h"

namespace texture_image_test {
namespace {

using pravik::RenderFormat;
using test::DDSHeaderFields;
using test::ddsFile;
using test::ddsFourCC;
using Vexo::DDSDimension;

// Multiplying by 31 alone would repeat every 256 bytes, and rows whose length is a multiple of 256
// would all look the same. The i / 253 term breaks that: byte 0 is 5 and byte 256 is 6, so a
// swapped or repeated row shows up.
std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++) {
        bytes[i] = static_cast<uint8_t>(i * 31 + 5 + i / 253);
    }
    return bytes;
}

// Every row of a level sits at its pitch in the staging buffer; what lies between
// rows is zero.
void expectRows(const std::vector<uint8_t>& staging, uint64_t offset, uint64_t pitch, uint32_t rows,
                const uint8_t* source, uint64_t rowBytes, const std::string& what) {
    for (uint32_t row = 0; row < rows; row++) {
        const uint8_t* placed = staging.data() + offset + row * pitch;
        // The source rows are tightly packed while the placed rows are a pitch apart. A failed
        // assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(std::equal(placed, placed + rowBytes, source + row * rowBytes)) << what << " row " << row;
        // The last row is checked up to its full pitch as well, so the staging buffer must hold
        // rows x pitch bytes from the offset on.
        for (uint64_t pad = rowBytes; pad < pitch; pad++) {
            ASSERT_EQ(placed[pad], 0) << what << " row " << row << " padding byte " << pad;
        }
    }
}

// Pitches are rounded up to 256 bytes. A width of 300 gives rows of 1200 bytes, placed 1280 apart:
// 200 rows make 256000 bytes, and 1280 / 4 gives a footprint row width of 320 texels. A width of
// 64 gives exactly 256 bytes, so nothing is added.
TEST(TextureImageRGBA8, RowsGoToTheirPitchAndOneFootprintCoversTheImage) {
    struct Case {
        uint32_t width, height;
        uint64_t staging;
        uint32_t rowWidth;
    };
    for (const Case& c : {Case{300, 200, 256000, 320}, Case{64, 64, 16384, 64}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        test::ImageUploadDevice device;
        const std::vector<uint8_t> pixels = pattern(size_t(c.width) * c.height * 4);
        Vexo::Texture texture;
        std::unique_ptr<pravik::RenderBuffer> staging;
        Vexo::uploadTextureRGBA8(&texture, &device, &device.commandList, pixels.data(), pixels.size(), c.width,
                                 c.height, c.width * 4, staging);

        EXPECT_EQ(texture.format, RenderFormat::R8G8B8A8_UNORM);
        EXPECT_EQ(texture.mipmaps, 1u);
        // The memory size counts the padded staging bytes, 256000 for the first case, not the
        // 240000 bytes of pixels.
        EXPECT_EQ(texture.memorySize, c.staging);
        ASSERT_EQ(device.log.buffers.size(), 1u);
        EXPECT_EQ(device.log.buffers[0].size, c.staging);
        EXPECT_EQ(device.log.buffers[0].heapType, pravik::RenderHeapType::UPLOAD);
        // Dividing the staging size by the height gives back the pitch, 256000 / 200 = 1280.
        expectRows(test::stagingBytes(staging), 0, c.staging / c.height, c.height, pixels.data(), c.width * 4, "rgba");

        ASSERT_EQ(device.log.barrierCalls.size(), 1u);
        EXPECT_EQ(device.log.barrierCalls[0].stages, pravik::RenderBarrierStage::COPY);
        // The texture has to be in the copy destination layout for the copy into it, hence one
        // barrier for the copy stage.
        EXPECT_EQ(device.log.barrierCalls[0].textures[0].layout, pravik::RenderTextureLayout::COPY_DEST);
        ASSERT_EQ(device.log.copies.size(), 1u);
        const auto& copy = device.log.copies[0];
        EXPECT_EQ(copy.texture, texture.texture.get());
        EXPECT_EQ(copy.buffer, staging.get());
        // The row width is given in texels and includes the padding, while width and height below
        // stay those of the image.
        EXPECT_EQ(copy.rowWidth, c.rowWidth);
        EXPECT_EQ(copy.width, c.width);
        EXPECT_EQ(copy.height, c.height);
        EXPECT_EQ(copy.offset, 0u);
    }
}

// Worked numbers for one mip level. The texture is created at a size rounded up to whole blocks,
// so its levels can be larger than those in the file; rows and sourceRows differ where that adds a
// row of blocks. For block formats a row is a row of blocks, while width, height and rowWidth
// count texels.
struct MipExpectation {
    uint64_t offset;
    uint64_t rowBytes; // of the file's rows
    uint64_t pitch;
    uint32_t rows;       // of the texture's level
    uint32_t sourceRows; // the file holds
    uint32_t width, height, rowWidth;
};

// One DDS file and the upload expected from it. The payload is the number of bytes after the
// headers, and the aligned size is the one the texture is created with.
struct StagingCase {
    const char* name;
    DDSHeaderFields header;
    size_t payload;
    RenderFormat format;
    uint32_t alignedWidth, alignedHeight;
    uint64_t staging;
    std::vector<MipExpectation> mips;
};

std::vector<StagingCase> stagingCases() {
    // 70x50 texels need 18x13 blocks, hence a 72x52 texture. A row of 18 blocks of 8 bytes is 144
    // bytes, placed at a pitch of 256, and 13 such rows take 3328 bytes.
    DDSHeaderFields bc1 = test::fourCCHeader(70, 50, 1, ddsFourCC("DXT1"));
    DDSHeaderFields bc1Chain = bc1;
    // In the file the levels are 70x50, 35x25, 17x12 and 8x6, which take 1872 + 504 + 120 + 32 =
    // 2528 bytes. In the staging buffer each level starts at a multiple of 512: the first ends at
    // 3328, so the second starts at 3584; that one ends at 5376, so the third starts at 5632.
    bc1Chain.mipCount = 4;
    // Levels smaller than a block still take a whole one of 16 bytes. In the staging buffer each
    // of the last three levels is one row of 256 bytes, and the next offset is again rounded up to
    // 512. The final level needs no rounding after it: 90624 + 256 = 90880.
    DDSHeaderFields bc3 = test::fourCCHeader(256, 256, 9, ddsFourCC("DXT5"));
    // A row is 10 x 12 = 120 bytes. The smallest pitch that both 256 and 12 divide is 768, and 768
    // / 12 gives the row width of 64. A pitch of 256 would be no whole number of texels.
    DDSHeaderFields rgb32f = test::dx10Header(10, 2, 1, 6);
    return {
        {"BC1 70x50", bc1, 18 * 13 * 8, RenderFormat::BC1_UNORM, 72, 52, 3328,
         {{0, 144, 256, 13, 13, 72, 52, 128}}},
        // The aligned texture's third level has a block row more than the file's (13 texels
        // against 12) and its fourth a block column more: both stay zero.
        {"BC1 70x50 with 4 levels", bc1Chain, 2528, RenderFormat::BC1_UNORM, 72, 52, 7168,
         {{0, 144, 256, 13, 13, 72, 52, 128},
          {3584, 72, 256, 7, 7, 36, 26, 128},
          {5632, 40, 256, 4, 3, 18, 13, 128},
          {6656, 16, 256, 2, 2, 9, 6, 128}}},
        {"BC3 256x256 with 9 levels", bc3, 87408, RenderFormat::BC3_UNORM, 256, 256, 90880,
         {{0, 1024, 1024, 64, 64, 256, 256, 256},
          {65536, 512, 512, 32, 32, 128, 128, 128},
          {81920, 256, 256, 16, 16, 64, 64, 64},
          {86016, 128, 256, 8, 8, 32, 32, 64},
          {88064, 64, 256, 4, 4, 16, 16, 64},
          {89088, 32, 256, 2, 2, 8, 8, 64},
          {89600, 16, 256, 1, 1, 4, 4, 64},
          {90112, 16, 256, 1, 1, 2, 2, 64},
          {90624, 16, 256, 1, 1, 1, 1, 64}}},
        // 12-byte texels: the pitch is a multiple of 256 and of 12, so the footprint's
        // row width gives it back exactly.
        {"R32G32B32 10x2", rgb32f, 240, RenderFormat::R32G32B32_FLOAT, 10, 2, 2 * 768,
         {{0, 120, 768, 2, 2, 10, 2, 64}}},
    };
}

// The source position walks through the file by its packed level sizes, while the offsets walk
// through the staging buffer by padded ones. Comparing the two for every level catches an upload
// that mixes them up.
TEST(TextureImageDDS, StagingOffsetsPitchesAndFootprintsFollowTheMipChain) {
    for (const StagingCase& c : stagingCases()) {
        SCOPED_TRACE(c.name);
        test::ImageUploadDevice device;
        const std::vector<uint8_t> file = ddsFile(c.header, c.payload);
        Vexo::Texture texture;
        std::unique_ptr<pravik::RenderBuffer> staging;
        std::string failure;
        // With neither a pool nor its mutex passed, the staging buffer comes from the device,
        // which is why the device's log must show exactly one.
        ASSERT_TRUE(Vexo::uploadTextureDDS(&texture, &device, &device.commandList, file, staging, nullptr, nullptr,
                                           &failure))
            << failure;

        ASSERT_EQ(device.log.textures.size(), 1u);
        const pravik::RenderTextureDesc& desc = device.log.textures[0].desc;
        EXPECT_EQ(desc.width, c.alignedWidth);
        EXPECT_EQ(desc.height, c.alignedHeight);
        EXPECT_EQ(desc.mipLevels, c.mips.size());
        EXPECT_EQ(desc.format, c.format);
        EXPECT_EQ(desc.dimension, pravik::RenderTextureDimension::TEXTURE_2D);
        EXPECT_EQ(texture.width, c.alignedWidth);
        EXPECT_EQ(texture.height, c.alignedHeight);
        EXPECT_EQ(texture.mipmaps, c.mips.size());
        EXPECT_EQ(texture.memorySize, c.staging);
        ASSERT_EQ(device.log.buffers.size(), 1u);
        EXPECT_EQ(device.log.buffers[0].size, c.staging);
        ASSERT_EQ(device.log.barrierCalls.size(), 1u);
        // The number of copies is asserted because the loop below indexes them by level.
        ASSERT_EQ(device.log.copies.size(), c.mips.size());

        // The magic and the header take 4 + 124 bytes; the DX10 extension adds another 20.
        uint64_t source = c.header.dx10 ? 148 : 128;
        for (uint32_t m = 0; m < c.mips.size(); m++) {
            SCOPED_TRACE("level " + std::to_string(m));
            const MipExpectation& mip = c.mips[m];
            const auto& copy = device.log.copies[m];
            EXPECT_EQ(copy.mipLevel, m);
            EXPECT_EQ(copy.offset, mip.offset);
            // Texture data in an upload buffer is placed at multiples of 512.
            EXPECT_EQ(copy.offset % 512, 0u);
            EXPECT_EQ(copy.width, mip.width);
            EXPECT_EQ(copy.height, mip.height);
            EXPECT_EQ(copy.rowWidth, mip.rowWidth);
            EXPECT_EQ(copy.format, c.format);
            // The GPU reads rows at the footprint's pitch: it must be the staging pitch.
            const uint32_t block = c.format >= RenderFormat::BC1_TYPELESS ? 4 : 1;
            // For block formats the row width is divided by 4 to count blocks: 128 / 4 x 8 = 256
            // for BC1. For the 12-byte texels it is 64 x 12 = 768.
            EXPECT_EQ(uint64_t(copy.rowWidth / block) * pravik::RenderFormatSize(c.format), mip.pitch);
            expectRows(test::stagingBytes(staging), mip.offset, mip.pitch, mip.sourceRows, file.data() + source,
                       mip.rowBytes, "level");
            // Block rows the aligned texture has beyond the file must be zero, not the start of
            // the next level. In the BC1 chain this is row 3 of the third level; an extra block
            // column falls into the padding that expectRows has checked.
            for (uint32_t row = mip.sourceRows; row < mip.rows; row++) {
                const uint8_t* placed = test::stagingBytes(staging).data() + mip.offset + row * mip.pitch;
                EXPECT_TRUE(std::all_of(placed, placed + mip.pitch, [](uint8_t b) { return b == 0; })) << row;
            }
            // The next level starts after the file's own rows. In the BC1 chain the second one
            // lies at 128 + 144 x 13 = 2000.
            source += mip.rowBytes * mip.sourceRows;
        }
        // This also guards the table itself: a payload that does not match the listed rows ends
        // here at the wrong position.
        EXPECT_EQ(source, file.size()) << "the file's levels lie back to back";
    }
}

// Depth halves with each level, so the first level has two slices and the second has one. An
// upload that skipped a single slice would take the second slice of level 0 for level 1.
TEST(TextureImageDDS, AVolumeGivesTheFirstSliceOfEachLevelAsA2DTexture) {
    // 4x4x2 RGBA in two levels: the second level follows both slices of the first.
    DDSHeaderFields volume = test::fourCCHeader(4, 4, 2, 0);
    // These flags announce RGB masks together with an alpha mask.
    volume.pixelFlags = 0x41;
    volume.bitCount = 32;
    volume.masks[0] = 0xFF;
    volume.masks[1] = 0xFF00;
    volume.masks[2] = 0xFF0000;
    volume.masks[3] = 0xFF000000;
    volume.depth = 2;
    // This bit in caps2 marks the file as a volume; the depth is set beside it.
    volume.caps2 = 0x200000;
    const std::vector<uint8_t> file = ddsFile(volume, 4 * 4 * 4 * 2 + 2 * 2 * 4);
    test::ImageUploadDevice device;
    Vexo::Texture texture;
    std::unique_ptr<pravik::RenderBuffer> staging;
    ASSERT_TRUE(Vexo::uploadTextureDDS(&texture, &device, &device.commandList, file, staging));
    EXPECT_EQ(device.log.textures[0].desc.dimension, pravik::RenderTextureDimension::TEXTURE_2D);
    EXPECT_EQ(device.log.textures[0].desc.depth, 1u);
    ASSERT_EQ(device.log.copies.size(), 2u);
    // Just one slice is staged: 4 rows at a pitch of 256 end at 1024, which is already a multiple
    // of 512.
    EXPECT_EQ(device.log.copies[1].offset, 1024u);
    expectRows(test::stagingBytes(staging), 0, 256, 4, file.data() + 128, 16, "slice 0 of level 0");
    // In the file, level 1 follows the 128 header bytes and two slices of 64 bytes each.
    expectRows(test::stagingBytes(staging), 1024, 256, 2, file.data() + 128 + 128, 8, "slice 0 of level 1");

    std::vector<uint8_t> cut = file;
    // The last byte belongs to the second level, so losing one byte is enough for the file to be
    // refused.
    cut.pop_back();
    EXPECT_FALSE(Vexo::uploadTextureDDS(&texture, &device, &device.commandList, cut, staging));
}

// Decoding describes what the header says, even where no upload could follow. Masks without a
// match give format 0 and 0 bits, yet the header still decodes; the refusal comes with the upload.
// The bits are counted per element, which is a 4x4 block for the BC formats (64 or 128) and a
// texel otherwise.
TEST(TextureImageDDS, HeadersDecodeToFormatOffsetAndDimension) {
    struct Case {
        const char* name;
        DDSHeaderFields header;
        uint32_t dxgi;
        uint32_t dataOffset;
        DDSDimension dimension;
        uint32_t width, height, mips, bits, block;
    };
    // A FourCC of 0 leaves the pixel format to be told from flags, bit count and masks. The order
    // of the masks decides: red in the low byte gives 28, red in the third byte gives 87.
    auto legacy = [](uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        DDSHeaderFields h = test::fourCCHeader(8, 4, 1, 0);
        h.pixelFlags = flags;
        h.bitCount = bits;
        h.masks[0] = r;
        h.masks[1] = g;
        h.masks[2] = b;
        h.masks[3] = a;
        return h;
    };
    // Two mip levels, unlike the legacy headers, so that the count is seen to come through.
    auto withDX10 = [](uint32_t format, uint32_t dimension, uint32_t misc) {
        return test::dx10Header(8, 4, 2, format, dimension, misc);
    };
    // Zero for width, height and mip count is read as 1.
    DDSHeaderFields zeros = test::fourCCHeader(0, 0, 0, ddsFourCC("DXT1"));
    DDSHeaderFields cube = test::fourCCHeader(8, 8, 1, ddsFourCC("DXT1"));
    // The cube bit 0x200 together with the six face bits 0x400 to 0x8000.
    cube.caps2 = 0xFE00;
    DDSHeaderFields volume = test::fourCCHeader(8, 8, 1, ddsFourCC("DXT1"));
    volume.depth = 4;
    volume.caps2 = 0x200000;
    const Case cases[] = {
        {"DXT5", test::fourCCHeader(8, 4, 1, ddsFourCC("DXT5")), 77, 128,
         DDSDimension::Texture2D, 8, 4, 1, 128, 4},
        {"BC4S", test::fourCCHeader(8, 4, 1, ddsFourCC("BC4S")), 81, 128,
         DDSDimension::Texture2D, 8, 4, 1, 64, 4},
        {"D3D9 code 113", test::fourCCHeader(8, 4, 1, 113), 10, 128, DDSDimension::Texture2D,
         8, 4, 1, 64, 1},
        {"DX10 BC7", withDX10(98, 3, 0), 98, 148, DDSDimension::Texture2D, 8, 4, 2, 128, 4},
        {"DX10 1D", withDX10(28, 2, 0), 28, 148, DDSDimension::Texture1D, 8, 4, 2, 32, 1},
        {"DX10 cube", withDX10(28, 3, 0x4), 28, 148, DDSDimension::Cube, 8, 4, 2, 32, 1},
        {"DX10 volume", withDX10(28, 4, 0), 28, 148, DDSDimension::Texture3D, 8, 4, 2, 32, 1},
        {"zero sizes and mip count", zeros, 71, 128, DDSDimension::Texture2D, 1, 1, 1, 64, 4},
        {"RGBA8", legacy(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 28, 128, DDSDimension::Texture2D, 8, 4, 1,
         32, 1},
        {"BGRA8", legacy(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 87, 128, DDSDimension::Texture2D, 8, 4, 1, 32,
         1},
        {"BGRX8 without alpha", legacy(0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0), 0, 128, DDSDimension::Texture2D, 8, 4,
         1, 0, 1},
        {"R5G6B5", legacy(0x40, 16, 0xF800, 0x7E0, 0x1F, 0), 0, 128, DDSDimension::Texture2D, 8, 4, 1, 0, 1},
        {"luminance 8", legacy(0x20000, 8, 0xFF, 0, 0, 0), 61, 128, DDSDimension::Texture2D, 8, 4, 1, 8, 1},
        {"luminance alpha 16", legacy(0x20001, 16, 0xFF, 0, 0, 0xFF00), 49, 128, DDSDimension::Texture2D, 8, 4, 1,
         16, 1},
        {"bump 32", legacy(0x80000, 32, 0xFFFF, 0xFFFF0000, 0, 0), 37, 128, DDSDimension::Texture2D, 8, 4, 1, 32, 1},
        {"alpha only", legacy(0x2, 8, 0, 0, 0, 0xFF), 0, 128, DDSDimension::Texture2D, 8, 4, 1, 0, 1},
        {"cube with six faces", cube, 71, 128, DDSDimension::Cube, 8, 8, 1, 64, 4},
        {"volume", volume, 71, 128, DDSDimension::Texture3D, 8, 8, 1, 64, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vexo::DDSDescriptor d;
        // A result that tests true means failure. The files carry no payload, so decoding the
        // header must not depend on the length of the data.
        ASSERT_FALSE(Vexo::decodeDDSHeader(ddsFile(c.header, 0), d));
        EXPECT_EQ(d.dxgiFormat, c.dxgi);
        EXPECT_EQ(d.dataOffset, c.dataOffset);
        EXPECT_EQ(d.dimension, c.dimension);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.mipCount, c.mips);
        EXPECT_EQ(d.bitsPerElement, c.bits);
        EXPECT_EQ(d.blockWidth, c.block);
        EXPECT_EQ(d.blockHeight, c.block);
    }
}

TEST(TextureImageDDS, DXGIFormatsMapToRenderFormatsOfTheSameName) {
    // The entries sit mostly at the edges of each run of formats and in the gaps between runs,
    // where a wrong offset in the mapping would show. Some formats have no counterpart although
    // their neighbours do: 28 maps but its sRGB form 29 does not, whereas the sRGB forms of BC1
    // and BC7 do. The largest 32-bit value must come out as unknown too.
    const std::pair<uint32_t, RenderFormat> cases[] = {
        {0, RenderFormat::UNKNOWN},           {1, RenderFormat::R32G32B32A32_TYPELESS},
        {18, RenderFormat::R32G32_SINT},
        {20, RenderFormat::UNKNOWN}, // D32_FLOAT_S8X24_UINT
        {27, RenderFormat::R8G8B8A8_TYPELESS}, {28, RenderFormat::R8G8B8A8_UNORM},
        {29, RenderFormat::UNKNOWN}, // R8G8B8A8_UNORM_SRGB
        {30, RenderFormat::R8G8B8A8_UINT},     {32, RenderFormat::R8G8B8A8_SINT},
        {33, RenderFormat::R16G16_TYPELESS},   {38, RenderFormat::R16G16_SINT},
        {24, RenderFormat::UNKNOWN},           // R10G10B10A2_UNORM
        {39, RenderFormat::R32_TYPELESS},      {40, RenderFormat::D32_FLOAT},
        {41, RenderFormat::R32_FLOAT},         {43, RenderFormat::R32_SINT},
        {45, RenderFormat::UNKNOWN},           // D24_UNORM_S8_UINT
        {48, RenderFormat::R8G8_TYPELESS},     {52, RenderFormat::R8G8_SINT},
        {53, RenderFormat::R16_TYPELESS},      {55, RenderFormat::D16_UNORM},
        {59, RenderFormat::R16_SINT},          {60, RenderFormat::R8_TYPELESS},
        {64, RenderFormat::R8_SINT},           {65, RenderFormat::UNKNOWN}, // A8_UNORM
        {70, RenderFormat::BC1_TYPELESS},      {72, RenderFormat::BC1_UNORM_SRGB},
        {77, RenderFormat::BC3_UNORM},         {84, RenderFormat::BC5_SNORM},
        {85, RenderFormat::UNKNOWN},           {87, RenderFormat::B8G8R8A8_UNORM},
        {88, RenderFormat::UNKNOWN},           {94, RenderFormat::BC6H_TYPELESS},
        {98, RenderFormat::BC7_UNORM},         {99, RenderFormat::BC7_UNORM_SRGB},
        {100, RenderFormat::UNKNOWN},          {0xFFFFFFFF, RenderFormat::UNKNOWN},
    };
    for (const auto& [dxgi, format] : cases) {
        EXPECT_EQ(Vexo::renderFormatFromDXGI(dxgi), format) << "DXGI " << dxgi;
    }
}

// Each case spoils one property of a valid file, and the message is checked so that a file is
// refused for the expected reason and not for another one.
TEST(TextureImageDDS, FilesAPackCannotBackAreRefusedWithoutCreatingAnything) {
    // The unspoiled file has 4x4 blocks of 8 bytes, 128 bytes of data after 128 of header. That is
    // the 256 in the message below; a second level of 2x2 blocks adds 32 and gives 288.
    DDSHeaderFields bc1 = test::fourCCHeader(16, 16, 1, ddsFourCC("DXT1"));
    // The header is copied before it is changed, so the cases do not affect each other.
    auto with = [&](auto change) {
        DDSHeaderFields h = bc1;
        change(h);
        return h;
    };
    std::vector<uint8_t> notDDS = ddsFile(bc1, 128);
    // The magic is four characters with a space as the last, so this spoils just its final byte.
    notDDS[3] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* failure;
    };
    // The cube case sets five of the six face bits. A 16x16 image has the five levels 16, 8, 4, 2
    // and 1, so six are too many. The too wide and huge cases have no payload at all, yet expect
    // messages about size: those limits must be tested before the length of the data is.
    const Case cases[] = {
        {"no magic", notDDS, "not a DDS file"},
        {"empty", {}, "not a DDS file"},
        {"header cut short",
         [&] {
             std::vector<uint8_t> file = ddsFile(bc1, 0);
             // 100 bytes hold the magic but not the full 128 of the header.
             file.resize(100);
             return file;
         }(),
         "header cut short"},
        {"extension header cut short",
         [&] {
             DDSHeaderFields h = bc1;
             h.dx10 = DDSHeaderFields::DX10{71};
             std::vector<uint8_t> file = ddsFile(h, 0);
             // 140 bytes hold the first header but not the 148 that the extension ends at.
             file.resize(140);
             return file;
         }(),
         "extension header cut short"},
        {"one byte of data short", ddsFile(bc1, 16 * 8 - 1), "shorter than the 256 its header describes"},
        {"second level missing", ddsFile(with([](auto& h) { h.mipCount = 2; }), 128),
         "shorter than the 288 its header describes"},
        {"cube map missing a face", ddsFile(with([](auto& h) { h.caps2 = 0x200 | 0x7C00; }), 128),
         "without all six faces"},
        {"no render format", ddsFile(with([](auto& h) { h.fourCC = ddsFourCC("DXT9"); }), 128),
         "pixel format 0 is not supported"},
        {"DX10 sRGB", ddsFile(with([](auto& h) { h.dx10 = DDSHeaderFields::DX10{29}; }), 1024),
         "pixel format 29 is not supported"},
        {"too wide", ddsFile(with([](auto& h) { h.width = 16385; }), 0), "larger than 16384"},
        {"more levels than the size has", ddsFile(with([](auto& h) { h.mipCount = 6; }), 4096),
         "mip count 6 is more than a 16x16 image has"},
        {"huge staging buffer",
         ddsFile(with([](auto& h) {
                     // 16384 is the largest side allowed, so this passes the size limit and
                     // reaches the one on the staging buffer: 16384 x 16384 x 16 is 2 to the power
                     // of 32.
                     h.width = 16384;
                     h.height = 16384;
                     h.dx10 = DDSHeaderFields::DX10{2}; // 16 bytes a texel: 4 GiB
                 }),
                 0),
         "would need a staging buffer"},
        {"1D with height", ddsFile(with([](auto& h) { h.dx10 = DDSHeaderFields::DX10{71, 2, 0}; }), 128),
         "1D DDS image with a height of 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ImageUploadDevice device;
        Vexo::Texture texture;
        // A marker value: if it is still there after the refusal, the texture's fields were not
        // written.
        texture.width = 77;
        std::unique_ptr<pravik::RenderBuffer> staging;
        std::string failure;
        EXPECT_FALSE(Vexo::uploadTextureDDS(&texture, &device, &device.commandList, c.file, staging, nullptr, nullptr,
                                            &failure));
        // The expected text is looked for anywhere in the message, so the words around it may
        // change.
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(texture.width, 77u);
        EXPECT_EQ(texture.texture, nullptr);
        EXPECT_EQ(staging, nullptr);
        // Nothing may be created or recorded on the device, so a refused file leaves no texture,
        // buffer or barrier to undo.
        EXPECT_TRUE(device.log.textures.empty());
        EXPECT_TRUE(device.log.buffers.empty());
        EXPECT_TRUE(device.log.barrierCalls.empty());
    }
}

TEST(TextureImageDDS, AStagingPoolGivesTheBufferWhenOneIsPassed) {
    // A pool that counts the buffers it hands out. It gives no textures, so the texture has to
    // come from elsewhere for the upload to succeed.
    struct CountingPool : pravik::RenderPool {
        int buffers = 0;
        std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
            buffers++;
            return std::make_unique<test::ImageUploadBuffer>(desc.size);
        }
        std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override {
            return nullptr;
        }
    };
    test::ImageUploadDevice device;
    CountingPool pool;
    std::mutex poolMutex;
    Vexo::Texture texture;
    // The caller's pointer already holds a buffer of one byte, which the upload has to replace;
    // the size check at the end would fail if it were kept.
    std::unique_ptr<pravik::RenderBuffer> staging = std::make_unique<test::ImageUploadBuffer>(1);
    const auto file = ddsFile(test::fourCCHeader(4, 4, 1, ddsFourCC("DXT1")), 8);
    ASSERT_TRUE(Vexo::uploadTextureDDS(&texture, &device, &device.commandList, file, staging, &pool, &poolMutex));
    EXPECT_EQ(pool.buffers, 1);
    // The device must not be asked for a buffer once a pool is given.
    EXPECT_TRUE(device.log.buffers.empty());
    // One BC1 block of 8 bytes makes a single row, padded to the pitch of 256.
    EXPECT_EQ(test::stagingBytes(staging).size(), 256u);
}

std::vector<uint8_t> pngOf(int width, int height, const std::vector<uint8_t>& rgba) {
    return test::pngFile(width, height, rgba);
}

// Rows of 5 x 4 = 20 bytes are placed 256 apart, so three rows take 768 bytes and the footprint is
// 256 / 4 = 64 texels wide.
TEST(TextureImagePNG, DecodesToRGBARowsAtTheStagingPitch) {
    const std::vector<uint8_t> pixels = pattern(5 * 3 * 4);
    test::ImageUploadDevice device;
    Vexo::Texture texture;
    std::unique_ptr<pravik::RenderBuffer> staging;
    std::string failure;
    ASSERT_TRUE(
        Vexo::uploadTexturePNG(&texture, &device, &device.commandList, pngOf(5, 3, pixels), staging, &failure))
        << failure;
    EXPECT_EQ(texture.width, 5u);
    EXPECT_EQ(texture.height, 3u);
    EXPECT_EQ(texture.format, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(texture.memorySize, 3u * 256);
    expectRows(test::stagingBytes(staging), 0, 256, 3, pixels.data(), 20, "png");
    ASSERT_EQ(device.log.copies.size(), 1u);
    EXPECT_EQ(device.log.copies[0].rowWidth, 64u);
}

TEST(TextureImagePNG, BrokenAndHugeImagesAreRefusedBeforeDecoding) {
    // The file holds the data of a single pixel and then claims a width of 20000. The message
    // about the limit therefore shows that the size is taken from the header, ahead of any
    // decoding.
    std::vector<uint8_t> huge = pngOf(1, 1, {1, 2, 3, 4});
    // IHDR's width, big-endian at byte 16; stb_image does not check the chunk's CRC.
    huge[16] = 0;
    huge[17] = 0;
    huge[18] = 0x4E;
    huge[19] = 0x20; // 20000
    std::vector<uint8_t> cut = pngOf(4, 4, pattern(64));
    // The expected message is the one for decoding, so the half that remains must still pass the
    // checks on signature and size.
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* failure;
    };
    const Case cases[] = {
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a'}, "not a PNG file"},
        {"larger than the limit", huge, "PNG image of 20000x1 is larger than 16384"},
        {"cut in half", cut, "PNG image does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ImageUploadDevice device;
        Vexo::Texture texture;
        std::unique_ptr<pravik::RenderBuffer> staging;
        std::string failure;
        EXPECT_FALSE(Vexo::uploadTexturePNG(&texture, &device, &device.commandList, c.file, staging, &failure));
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        // As with DDS, a refusal must come before a texture or a buffer is created.
        EXPECT_TRUE(device.log.textures.empty());
        EXPECT_TRUE(device.log.buffers.empty());
    }
}

} // namespace
} // namespace texture_image_test
