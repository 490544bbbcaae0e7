// The low-mip cache reader on a recording device: records entered under their
// forward-slash paths with footprints straight into the file's staging copy, paths an
// earlier pack holds stepped over, and files that are wrong or run past their end
// refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/image_upload_device.h"
#include "low_mip_cache_file_builder.h"
#include "renderer/textures/low_mip_cache.h"

namespace low_mip_cache_test {
namespace {

using pravik::RenderFormat;
using test::appendLowMipRecord;
using test::LowMipRecord;

// 16x8 RGBA in two levels, its path ending at file offset 1000 when it comes first.
LowMipRecord rgbaRecord(std::string path) {
    // The levels have 8 and 4 rows, each 256 bytes apart: 8 * 256 = 2048 and 4 * 256 = 1024. A row
    // of level 0 fills only 16 * 4 = 64 of those bytes.
    return {.width = 16, .height = 8, .dxgiFormat = 28, .dataSizes = {2048, 1024}, .rowPitches = {256, 256},
            .path = std::move(path)};
}

// 64x64 BC1 in three levels, each a 256-byte pitch per row of blocks.
LowMipRecord bc1Record(std::string path) {
    // BC1 packs 4x4 texels into 8 bytes, so level 0 has 16 rows of blocks, 128 bytes each, and
    // takes 16 * 256 = 4096 bytes. The next levels have 8 and 4 rows of blocks.
    return {.width = 64, .height = 64, .dxgiFormat = 71, .dataSizes = {4096, 2048, 1024},
            .rowPitches = {256, 256, 256}, .path = std::move(path)};
}

// A stand-alone entry for a path held before the load. No device makes anything for it, so
// liveTextures() counts only what the load created.
std::unique_ptr<Vexo::Texture> markerTexture() {
    auto texture = std::make_unique<Vexo::Texture>();
    texture->width = 999;
    return texture;
}

// Everything one load works on, fresh for each case. The device is declared first so that it is
// destroyed last, after the staging buffer and the textures in the map that were made from it.
struct Reader {
    test::ImageUploadDevice device;
    std::unique_ptr<pravik::RenderBuffer> staging;
    Vexo::LowMipMap map;
    // Starts above zero so the tests can tell adding to the total from overwriting it.
    uint64_t memory = 5;
    std::string failure;

    bool load(const std::vector<uint8_t>& file) {
        return Vexo::loadLowMipCache(&device, &device.commandList, file, staging, map, memory, &failure);
    }
};

TEST(LowMipCache, RecordsBecomeTexturesCopiedStraightFromTheFilesStagingCopy) {
    std::vector<uint8_t> file;
    // The seven fixed fields take 28 bytes, two sizes and two pitches 16 more, and the path 956: 9
    // for the folder, 943 for the x's and 4 for the extension.
    const std::string longPath = "textures\\" + std::string(956 - 13, 'x') + ".png"; // the header ends at 1000
    const std::vector<uint64_t> first = appendLowMipRecord(file, rgbaRecord(longPath));
    const std::vector<uint64_t> second = appendLowMipRecord(file, bc1Record("textures\\road\\kerb.dds"));
    // 1000 rounds up to 1024. Level 0 ends at 1024 + 2048 = 3072, already a multiple of 512, so
    // level 1 follows without a gap.
    EXPECT_EQ(first, (std::vector<uint64_t>{1024, 3072}));

    Reader reader;
    ASSERT_TRUE(reader.load(file)) << reader.failure;

    const std::string longKey = "textures/" + std::string(956 - 13, 'x') + ".png";
    ASSERT_EQ(reader.map.size(), 2u);
    ASSERT_TRUE(reader.map.contains(longKey));
    ASSERT_TRUE(reader.map.contains("textures/road/kerb.dds"));
    const Vexo::LowMipEntry& rgba = reader.map.at(longKey);
    const Vexo::LowMipEntry& bc1 = reader.map.at("textures/road/kerb.dds");
    // The load leaves its textures in the COPY_DEST layout, as the barriers below show, so new
    // entries are not yet ready for shaders.
    EXPECT_FALSE(rgba.shaderReady);
    EXPECT_FALSE(bc1.shaderReady);
    EXPECT_EQ(rgba.texture->format, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(bc1.texture->format, RenderFormat::BC1_UNORM);
    EXPECT_EQ(bc1.texture->width, 64u);
    EXPECT_EQ(bc1.texture->mipmaps, 3u);
    EXPECT_EQ(rgba.texture->memorySize, 3072u);
    EXPECT_EQ(bc1.texture->memorySize, 7168u);
    EXPECT_EQ(reader.memory, 5u + 3072 + 7168);

    ASSERT_NE(reader.staging, nullptr);
    // The copies below use file offsets as buffer offsets, which works only while the staging
    // buffer matches the file byte for byte.
    EXPECT_EQ(test::stagingBytes(reader.staging), file);
    ASSERT_EQ(reader.device.log.textures.size(), 2u);
    EXPECT_EQ(reader.device.log.textures[1].desc.mipLevels, 3u);
    EXPECT_EQ(reader.device.log.textures[1].desc.dimension, pravik::RenderTextureDimension::TEXTURE_2D);

    ASSERT_EQ(reader.device.log.barrierCalls.size(), 1u) << "one barrier call for the whole file";
    const auto& barriers = reader.device.log.barrierCalls[0];
    EXPECT_EQ(barriers.stages, pravik::RenderBarrierStage::COPY);
    // One barrier per level, two for the first record and three for the second, in file order.
    ASSERT_EQ(barriers.textures.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(barriers.textures[i].texture, (i < 2 ? rgba : bc1).texture->texture.get());
        EXPECT_EQ(barriers.textures[i].layout, pravik::RenderTextureLayout::COPY_DEST);
    }

    struct Expected {
        const Vexo::LowMipEntry* entry;
        uint32_t level, width, height, rowWidth;
        uint64_t offset;
    };
    // rowWidth is the pitch in texels, not bytes: 256 / 4 = 64 for RGBA, and 256 / 8 = 32 blocks
    // of 4 texels = 128 for BC1. It stays the same at every level because the pitch does, while
    // width and height halve.
    const Expected expected[] = {
        {&rgba, 0, 16, 8, 64, first[0]},   {&rgba, 1, 8, 4, 64, first[1]},
        {&bc1, 0, 64, 64, 128, second[0]}, {&bc1, 1, 32, 32, 128, second[1]},
        {&bc1, 2, 16, 16, 128, second[2]},
    };
    ASSERT_EQ(reader.device.log.copies.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        SCOPED_TRACE("copy " + std::to_string(i));
        const auto& copy = reader.device.log.copies[i];
        EXPECT_EQ(copy.texture, expected[i].entry->texture->texture.get());
        EXPECT_EQ(copy.mipLevel, expected[i].level);
        EXPECT_EQ(copy.buffer, reader.staging.get());
        EXPECT_EQ(copy.width, expected[i].width);
        EXPECT_EQ(copy.height, expected[i].height);
        EXPECT_EQ(copy.rowWidth, expected[i].rowWidth);
        EXPECT_EQ(copy.offset, expected[i].offset);
    }
}

TEST(LowMipCache, PathsAlreadyHeldAreSteppedOverAndAPathTwiceInAFileKeepsTheLater) {
    std::vector<uint8_t> file;
    LowMipRecord held = bc1Record("held.dds");
    held.dxgiFormat = 29; // no render format: never looked at, the path is taken
    // The same format makes a file fail in the refusal test below, so the load succeeding here
    // shows that a held path is recognised before its format is judged. The record's levels must
    // still be measured to find the next record.
    appendLowMipRecord(file, held);
    LowMipRecord early = rgbaRecord("twice.png");
    early.width = 4;
    early.height = 4;
    early.dataSizes = {1024};
    early.rowPitches = {256};
    appendLowMipRecord(file, early);
    const std::vector<uint64_t> later = appendLowMipRecord(file, rgbaRecord("twice.png"));

    Reader reader;
    reader.map["held.dds"] = Vexo::LowMipEntry{markerTexture(), true};
    const Vexo::Texture* heldTexture = reader.map["held.dds"].texture.get();
    ASSERT_TRUE(reader.load(file)) << reader.failure;

    ASSERT_EQ(reader.map.size(), 2u);
    EXPECT_EQ(reader.map["held.dds"].texture.get(), heldTexture);
    EXPECT_TRUE(reader.map["held.dds"].shaderReady);
    EXPECT_EQ(reader.map["twice.png"].texture->width, 16u);
    // The 4x4 texture of the earlier "twice.png" is gone again, and neither its 1024 bytes nor its
    // copy is counted: the totals and the two copies belong to the later record alone.
    EXPECT_EQ(reader.device.log.liveTextures(), 1u);
    EXPECT_EQ(reader.memory, 5u + 3072);
    ASSERT_EQ(reader.device.log.copies.size(), 2u);
    EXPECT_EQ(reader.device.log.copies[0].offset, later[0]);
    EXPECT_EQ(reader.device.log.copies[1].offset, later[1]);

    Reader empty;
    EXPECT_TRUE(empty.load({})) << "an empty file has run to its end";
    EXPECT_TRUE(empty.map.empty());
    // With nothing to copy, not even a staging buffer is created.
    EXPECT_TRUE(empty.device.log.buffers.empty());
}

TEST(LowMipCache, AFileWithAnyBadRecordIsRefusedWholeWithItsReason) {
    std::vector<uint8_t> good;
    appendLowMipRecord(good, rgbaRecord("good.png"));
    // The first record has a 52-byte header padded to 512, then 3072 bytes of levels, so the
    // second starts at byte 3584. The failure messages count records from 0 and call it record 1.
    auto withSecond = [&](LowMipRecord record) {
        std::vector<uint8_t> file = good;
        appendLowMipRecord(file, record);
        return file;
    };
    // Starts from a valid record so that each case breaks one thing. The backslash in the path
    // comes back as a forward slash in the messages.
    auto changed = [](auto change) {
        LowMipRecord record = bc1Record("bad\\one.dds");
        change(record);
        return record;
    };
    std::vector<uint8_t> cutLevel = withSecond(bc1Record("cut.dds"));
    cutLevel.pop_back();
    std::vector<uint8_t> trailing = good;
    // One byte short of the 28 bytes of fixed fields, so not even the path length can be read
    // whole.
    trailing.resize(trailing.size() + 27);
    std::vector<uint8_t> hugePath = withSecond(bc1Record("p.dds"));
    // The low and high bytes of the little-endian length make it 0x7F0000FF, far past the end of
    // the file.
    hugePath[good.size() + 24] = 0xFF; // pathLength
    hugePath[good.size() + 27] = 0x7F;
    std::vector<uint8_t> hugeArrays = withSecond(bc1Record("a.dds"));
    // Four bytes per level would wrap to 12 in 32 bits, the same as for the real 3 levels, so the
    // bounds check has to be done in a wider type.
    hugeArrays[good.size() + 23] = 0x40; // mipCount 0x40000003

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* failure;
    };
    const Case cases[] = {
        {"second record's magic", withSecond(changed([](auto& r) { r.magic = 0x434D4F4D; })),
         "record 1 at byte 3584: no record magic"},
        {"version 4", withSecond(changed([](auto& r) { r.version = 4; })), "version 4"},
        {"last level cut by a byte", cutLevel, "(\"cut.dds\"): level 2 runs past the end of the file"},
        {"bytes after the last record", trailing, "record 1 at byte 3584: header cut short"},
        {"path past the end", hugePath, "path run past the end of the file"},
        {"level arrays past the end", hugeArrays, "level sizes or path run past the end of the file"},
        {"pitch not a multiple of 256", withSecond(changed([](auto& r) { r.rowPitches[1] = 128; })),
         "(\"bad/one.dds\"): level 1 has a row pitch of 128 for rows of 64 bytes"},
        {"pitch shorter than a row", withSecond(changed([](auto& r) {
             r.width = 256;
             // 256 texels are 64 blocks of 8 bytes, so a row needs 512. The size is raised beyond
             // 16 such rows, leaving the pitch as the fault.
             r.dataSizes[0] = 64 * 256;
         })),
         "level 0 has a row pitch of 256 for rows of 512 bytes"},
        {"level smaller than its rows", withSecond(changed([](auto& r) { r.dataSizes[0] = 15 * 256; })),
         "level 0 holds 3840 bytes, fewer than its 16 rows"},
        {"no render format", withSecond(changed([](auto& r) { r.dxgiFormat = 29; })), "pixel format 29"},
        {"no levels", withSecond(changed([](auto& r) {
             // Both arrays are emptied together, since the header's level count is taken from
             // dataSizes alone.
             r.dataSizes.clear();
             r.rowPitches.clear();
         })),
         "64x64 with 0 levels"},
        {"more levels than the size has", withSecond(changed([](auto& r) {
             // A 2x2 image has two levels, 2x2 and 1x1, and the record still lists three.
             r.width = 2;
             r.height = 2;
         })),
         "2x2 with 3 levels"},
        {"wider than the limit", withSecond(changed([](auto& r) { r.width = 16385; })), "16385x64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader reader;
        reader.map["held.dds"] = Vexo::LowMipEntry{markerTexture(), false};
        EXPECT_FALSE(reader.load(c.file));
        EXPECT_NE(reader.failure.find(c.failure), std::string::npos) << reader.failure;
        // In most cases a valid "good.png" comes before the bad record, so finding only the held
        // entry, the old memory total and no live texture shows that records already accepted are
        // dropped too.
        EXPECT_EQ(reader.map.size(), 1u);
        EXPECT_EQ(reader.memory, 5u);
        EXPECT_EQ(reader.device.log.liveTextures(), 0u);
        // Nothing may reach the command list before the whole file has passed, because recorded
        // commands would refer to textures that the refusal destroys.
        EXPECT_TRUE(reader.device.log.barrierCalls.empty());
        EXPECT_TRUE(reader.device.log.copies.empty());
    }
}

} // namespace
} // namespace low_mip_cache_test
