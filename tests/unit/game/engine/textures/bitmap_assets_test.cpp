// The bitmap asset module from the synthetic image: files made by the bitmap builder
// and loaded through the module's slots and through the asset directory, every field of
// the loaded record and its tiles, the texel copy, the heap given back at unload, and
// broken files refused with the heap as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_world.h"
#include "game/engine/textures/bitmap_assets.h"
#include "game/kit/guest_record.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace engine_test {
namespace bitmap_assets_test {
namespace {

namespace qzbt = game::engine::bitmap_assets;
using game::kit::GuestRecord;
using synthetic_rom::BitmapAsset;
using synthetic_rom::Chunk;

constexpr uint32_t bitmap_tag = four_cc("QZBT");

/// The worked example: 100 x 40 16-bit texels in tiles 32 wide and at most 16 high.
BitmapAsset example_bitmap() {
    // Rows are stored 128 texels wide though 100 are shown, because the fourth column of tiles is
    // stored at its full 32. That makes 128 * 40 * 2 = 10240 bytes, exactly what the twelve tile
    // blocks take up.
    BitmapAsset bitmap = BitmapAsset::of(3, 16, 100, 128, 40, 32, 16);
    bitmap.with_patterned_texels(0x21);
    return bitmap;
}

/// One tile as the loader should describe it: its size and its block's offset in the copy.
struct ExpectedTile {
    int16_t width;
    int16_t height;
    uint32_t block_offset;
};

/// The example's tiles: rows of 16, 16 and 8 rows (1024- and 512-byte blocks), the last column 4 wide.
std::vector<ExpectedTile> example_tiles() {
    std::vector<ExpectedTile> tiles;
    uint32_t offset = 0;
    for (const int16_t rows : {16, 16, 8}) {
        for (const int16_t width : {32, 32, 32, 4}) {
            tiles.push_back({width, rows, offset});
            // A block takes the full tile width even in the 4-wide last column: 32 * 16 * 2 = 1024
            // bytes, or 512 in the 8-high row. The rows of tiles therefore start at 0, 4096 and
            // 8192.
            offset += 32u * static_cast<uint32_t>(rows) * 2;
        }
    }
    return tiles;
}

class BitmapAssets : public EngineWorld {
protected:
    std::vector<module_test::AssetFiles> asset_types() const override { return {{bitmap_tag, files_}}; }

    /// Installs the world with these files as 'QZBT' ids 0, 1, ...
    void install(std::vector<module_test::ModuleSlot> files) {
        // The files must be in place before the world is set up, because asset_types() reads
        // `files_`.
        files_ = std::move(files);
        EngineWorld::SetUp();
    }
    // Deliberately empty: each test brings its own files, so the world is built by install(), and
    // a test has to call that before anything else.
    void SetUp() override {}

    uint32_t location(uint32_t id) { return call(qzAssetGetLocation, {bitmap_tag, id}); }
    // Calls the module's slot directly, past the asset directory, so no reference is counted and
    // the test itself must unload what it loads.
    uint32_t load(uint32_t handle, uint32_t id) { return call_slot(handle, qzbt::slot::load, {location(id)}).v0; }

    /// Checks the record and its tiles against the file it came from.
    void expect_loaded(uint32_t address, const BitmapAsset& file, uint16_t tile_height,
                       const std::vector<ExpectedTile>& tiles) {
        // An ASSERT in a helper leaves only the helper; the calling test goes on to its unload and
        // heap checks.
        ASSERT_NE(address, 0u);
        const GuestRecord record(rdram(), address);
        EXPECT_EQ(record.u16(qzbt::bitmap::format), file.format);
        EXPECT_EQ(record.u16(qzbt::bitmap::bits_per_texel), file.bits_per_texel);
        EXPECT_EQ(record.u16(qzbt::bitmap::width), file.width);
        EXPECT_EQ(record.u16(qzbt::bitmap::height), file.height);
        EXPECT_EQ(record.u16(qzbt::bitmap::tile_width), file.tile_width);
        // Passed in apart from the file because the loader lowers a tile height that exceeds the
        // picture's.
        EXPECT_EQ(record.u16(qzbt::bitmap::tile_height), tile_height);
        // A wrong count stops here, since the loop below would otherwise read past the tile array.
        ASSERT_EQ(record.u16(qzbt::bitmap::tile_count), tiles.size());
        const uint32_t texels = record.u32(qzbt::bitmap::texels);
        EXPECT_EQ(texels % 8, 0u);
        // Only the bytes the header accounts for are compared; the file's texel vector may be
        // longer.
        EXPECT_EQ(ram.read_bytes(texels, file.texel_bytes()),
                  std::vector<uint8_t>(file.texels.begin(), file.texels.begin() + file.texel_bytes()));
        const uint32_t array = record.u32(qzbt::bitmap::tiles);
        for (uint32_t i = 0; i < tiles.size(); ++i) {
            SCOPED_TRACE("tile " + std::to_string(i));
            const GuestRecord tile(rdram(), array + 16 * i);
            EXPECT_EQ(tile.s16(qzbt::bitmap_tile::width), tiles[i].width);
            // The stored width stays the full tile width in a narrow last column, where only
            // `width` shrinks.
            EXPECT_EQ(tile.s16(qzbt::bitmap_tile::image_width), static_cast<int16_t>(file.tile_width));
            EXPECT_EQ(tile.s16(qzbt::bitmap_tile::s), 0);
            EXPECT_EQ(tile.s16(qzbt::bitmap_tile::t), 0);
            // Tiles hold guest addresses into the record's own texel copy, not offsets.
            EXPECT_EQ(tile.u32(qzbt::bitmap_tile::texels), texels + tiles[i].block_offset);
            EXPECT_EQ(tile.s16(qzbt::bitmap_tile::height), tiles[i].height);
            EXPECT_EQ(tile.s16(qzbt::bitmap_tile::palette_offset), 0);
        }
    }

private:
    std::vector<module_test::ModuleSlot> files_;
};

TEST_F(BitmapAssets, TheModuleLoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    install({synthetic_rom::write_bitmap_file(example_bitmap())});
    const uint32_t first = acquire(bitmap_tag);
    ASSERT_NE(first, 0u);
    // Taken after the module is acquired, so the comparison covers the bitmap alone and not the
    // module's memory.
    const uint32_t free_before = free_total();
    const uint32_t bitmap = load(first, 0);
    ASSERT_NE(bitmap, 0u);
    call_slot(first, qzbt::slot::unload, {bitmap});
    EXPECT_EQ(free_total(), free_before);
    call_slot(first, qzbt::slot::shutdown);
    release(bitmap_tag);

    // Takes up heap space between the two acquisitions so that the module lands elsewhere the
    // second time. Loading there again shows that it works after being relocated.
    const uint32_t spacer = alloc(0x300);
    const uint32_t second = acquire(bitmap_tag);
    EXPECT_NE(second, first);
    expect_loaded(load(second, 0), example_bitmap(), 16, example_tiles());
    EXPECT_NE(spacer, 0u);
}

TEST_F(BitmapAssets, TheWorkedExampleCutsIntoTwelveTilesRowByRow) {
    const BitmapAsset file = example_bitmap();
    ASSERT_EQ(file.texel_bytes(), 10240u);
    install({synthetic_rom::write_bitmap_file(file)});
    const uint32_t handle = acquire(bitmap_tag);
    const uint32_t free_before = free_total();
    const uint32_t address = load(handle, 0);
    expect_loaded(address, file, 16, example_tiles());
    call_slot(handle, qzbt::slot::unload, {address});
    EXPECT_EQ(free_total(), free_before) << "unload returns every byte";
    // The loader has to close its file on success too, not only when it refuses one.
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(BitmapAssets, ShapesOfPicturesLoadAsTheirTilesSay) {
    struct Case {
        const char* name;
        BitmapAsset file;
        uint16_t tile_height;
        std::vector<ExpectedTile> tiles;
        bool packed;
    };
    // Offsets follow from tile width * rows * bits / 8. The first case lowers height 50 to 6, so a
    // block is 8 * 6 * 2 = 96 bytes. The 4-bit case has 9 texels, 4.5 bytes, and the next block
    // starts at 4. In the 32-bit case the full rows take 32 bytes a block and the last one 16,
    // giving 0, 32, 64 and 80.
    const std::vector<Case> cases = {
        {"tiles taller than the picture make one row", BitmapAsset::of(0, 16, 20, 24, 6, 8, 50), 6,
         {{8, 6, 0}, {8, 6, 96}, {4, 6, 192}}, false},
        {"a width that tiles exactly", BitmapAsset::of(4, 8, 64, 64, 4, 32, 4), 4, {{32, 4, 0}, {32, 4, 128}}, false},
        {"4-bit blocks truncate to whole bytes", BitmapAsset::of(2, 4, 6, 6, 3, 3, 3), 3, {{3, 3, 0}, {3, 3, 4}}, false},
        {"32-bit texels in a packed chunk", BitmapAsset::of(0, 32, 5, 8, 3, 4, 2), 2,
         {{4, 2, 0}, {1, 2, 32}, {4, 1, 64}, {1, 1, 80}}, true},
    };
    std::vector<BitmapAsset> files;
    std::vector<module_test::ModuleSlot> slots;
    for (const Case& c : cases) {
        files.push_back(c.file);
        // The pattern goes in before the file is written, and the patterned copy is kept, because
        // expect_loaded() compares the guest's texels with it.
        files.back().with_patterned_texels(0x5B);
        slots.emplace_back(synthetic_rom::write_bitmap_file(files.back(), c.packed));
    }
    install(slots);
    const uint32_t handle = acquire(bitmap_tag);
    for (uint32_t id = 0; id < cases.size(); ++id) {
        SCOPED_TRACE(cases[id].name);
        // Measured for each file, so a leak is reported under the case that caused it.
        const uint32_t free_before = free_total();
        const uint32_t address = load(handle, id);
        expect_loaded(address, files[id], cases[id].tile_height, cases[id].tiles);
        call_slot(handle, qzbt::slot::unload, {address});
        EXPECT_EQ(free_total(), free_before);
    }
}

TEST_F(BitmapAssets, TheLastCommChunkIsKeptAndOtherChunksAreSkipped) {
    // This picture differs from the second in every dimension, so the width tells which chunk was
    // kept: 4 for this one, 100 for the last.
    BitmapAsset small = BitmapAsset::of(4, 8, 4, 4, 2, 4, 2);
    small.with_patterned_texels(0x70);
    const BitmapAsset large = example_bitmap();
    install({synthetic_rom::write_bitmap_file(std::vector<Chunk>{
        {four_cc("COMM"), synthetic_rom::bitmap_comm_data(small)},
        {four_cc("NOTE"), {1, 2, 3, 4}},
        {four_cc("COMM"), synthetic_rom::bitmap_comm_data(large)},
    })});
    const uint32_t handle = acquire(bitmap_tag);
    const uint32_t free_before = free_total();
    const uint32_t address = load(handle, 0);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(GuestRecord(rdram(), address).u16(qzbt::bitmap::width), 100);
    call_slot(handle, qzbt::slot::unload, {address});
    EXPECT_EQ(free_total(), free_before) << "the first chunk's record is not left behind";
}

TEST_F(BitmapAssets, BrokenFilesAreRefusedWithTheHeapAsItWas) {
    // Starts from the good example and applies one change, so a refusal can be traced to that
    // change.
    const auto with = [](auto change) {
        BitmapAsset file = example_bitmap();
        change(file);
        return synthetic_rom::write_bitmap_file(file);
    };
    // Four big-endian values, 3, 16, 100 and 128, equal to the example's first four; the data ends
    // before the height.
    const std::vector<uint8_t> truncated_header = {0, 3, 0, 16, 0, 100, 0, 128};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Two cases rest on exact sizes. 10238 bytes is one 16-bit texel short of 10240. A stored
    // width of 100 gives 100 * 40 * 2 = 8000 bytes, while the tile blocks still need 10240. The
    // last case has a valid record in hand when the bad chunk turns up, so that record must be
    // freed as well.
    const std::vector<Case> cases = {
        {"no 'COMM' chunk", synthetic_rom::write_bitmap_file(std::vector<Chunk>{{four_cc("NOTE"), {0, 1}}})},
        {"a header cut short", synthetic_rom::write_bitmap_file(std::vector<Chunk>{{four_cc("COMM"), truncated_header}})},
        {"texels shorter than the header says", with([](BitmapAsset& f) { f.texels.resize(10238); })},
        {"a tile width of 0", with([](BitmapAsset& f) { f.tile_width = 0; })},
        {"a tile height of 0", with([](BitmapAsset& f) { f.max_tile_height = 0; })},
        {"a height of 0", with([](BitmapAsset& f) { f.height = 0; })},
        {"a width of 0", with([](BitmapAsset& f) { f.width = 0; })},
        {"12 bits per texel", with([](BitmapAsset& f) { f.bits_per_texel = 12; })},
        {"tile blocks past the texel data", with([](BitmapAsset& f) { f.stored_width = 100; })},
        {"a texel size past 32 bits", with([](BitmapAsset& f) {
             // 65535 * 65535 texels still fit in 32 bits, but at four bytes each they come to
             // 17179344900 bytes, so a size computed in 32 bits would wrap to a smaller number.
             f.bits_per_texel = 32;
             f.stored_width = 0xFFFF;
             f.height = 0xFFFF;
         })},
        {"more tiles than a signed count", with([](BitmapAsset& f) {
             // Only the tile count is wrong here. 65535 * 2 texels at 4 bits are 65535 bytes,
             // which the resized data matches, and every 1 x 2 tile takes one whole byte. The
             // single row has 65535 tiles, more than the 32767 a signed 16-bit count can hold.
             f.bits_per_texel = 4;
             f.width = 0xFFFF;
             f.stored_width = 0xFFFF;
             f.height = 2;
             f.tile_width = 1;
             f.texels.resize(0xFFFF);
         })},
        {"a good chunk, then a bad one", synthetic_rom::write_bitmap_file(std::vector<Chunk>{
                                              {four_cc("COMM"), synthetic_rom::bitmap_comm_data(example_bitmap())},
                                              {four_cc("COMM"), truncated_header}})},
    };
    std::vector<module_test::ModuleSlot> slots;
    for (const Case& c : cases) {
        slots.emplace_back(c.file);
    }
    install(slots);
    const uint32_t handle = acquire(bitmap_tag);
    for (uint32_t id = 0; id < cases.size(); ++id) {
        SCOPED_TRACE(cases[id].name);
        const uint32_t free_before = free_total();
        EXPECT_EQ(load(handle, id), 0u);
        EXPECT_EQ(free_total(), free_before);
        EXPECT_TRUE(every_file_slot_free());
    }
}

TEST_F(BitmapAssets, TheAssetDirectoryLoadsAndUnloadsThroughTheModule) {
    // Id 0 has no file, so the picture sits at id 1 and the directory has to use the id it is
    // given.
    install({std::nullopt, synthetic_rom::write_bitmap_file(example_bitmap())});
    // Taken before the module is loaded, unlike in the tests above, so the final comparison
    // includes the module's own memory.
    const uint32_t free_before = free_total();
    const uint32_t address = call(qzAssetAcquire, {bitmap_tag, 1});
    expect_loaded(address, example_bitmap(), 16, example_tiles());
    EXPECT_EQ(call(qzAssetGet, {bitmap_tag, 1}), address);
    call(qzAssetRelease, {bitmap_tag, 1});
    // The one reference is gone, so the directory no longer knows an address for this id.
    EXPECT_EQ(call(qzAssetGet, {bitmap_tag, 1}), 0u);
    EXPECT_EQ(free_total(), free_before) << "the record and the module are both given back";
}

} // namespace
} // namespace bitmap_assets_test
} // namespace engine_test
