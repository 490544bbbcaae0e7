// Building the asset directory from its chunk file in ROM, finding types and ids,
// and the queries over single entries.
#include <gtest/gtest.h>

#include "asset_directory_fixture.h"
#include "game/main_segment/engine_heap_layout.h"

namespace asset_directory_build_test {
namespace {

using namespace asset_test;

TEST_F(AssetWorld, DirInitBuildsOneTypePerChunkWithItsEntriesBehindTheTypes) {
    // Left over from an earlier game state; the rebuild must not keep them.
    ram.write_u32(ms::asset_globals::texture_links, 0x80123450u);
    const uint32_t heap_before = free_total();
    install_standard_directory();

    EXPECT_EQ(word(ms::asset_globals::asset_area_size), 0xEF0190u);
    EXPECT_EQ(word(ms::asset_globals::directory_size), 0x2800u);
    EXPECT_EQ(word(ms::asset_globals::asset_area_end), 0xF16160u);
    EXPECT_EQ(word(ms::asset_globals::texture_links), 0u);
    ASSERT_EQ(type_count(), static_cast<int16_t>(standard_type_count));

    // Types first, then every type's entries back to back in type order.
    uint32_t next_entries = types() + ms::asset_type::record_size * standard_type_count;
    for (uint32_t t = 0; t < standard_type_count; ++t) {
        const auto& [tag, values] = standard_values()[t];
        SCOPED_TRACE(testing::Message() << "type " << t);
        EXPECT_EQ(type_record(t).u32(ms::asset_type::tag), tag);
        EXPECT_EQ(type_record(t).u16(ms::asset_type::count), values.size());
        EXPECT_EQ(type_record(t).u32(ms::asset_type::entries), next_entries);
        for (uint32_t id = 0; id < values.size(); ++id) {
            EXPECT_EQ(entry(t, id).u32(ms::asset_entry::location), standard_location(t, id)) << "id " << id;
            EXPECT_EQ(entry(t, id).u32(ms::asset_entry::data), 0u);
            EXPECT_EQ(entry(t, id).s32(ms::asset_entry::ref_count), 0);
            EXPECT_EQ(entry(t, id).u32(ms::asset_entry::size), 0u);
        }
        next_entries += ms::asset_entry::record_size * static_cast<uint32_t>(values.size());
    }
    // No value at all, and the value 0, from the packed chunk.
    EXPECT_EQ(entry(qztx, 5).u32(ms::asset_entry::location), 0u);
    EXPECT_EQ(entry(qztx, 8).u32(ms::asset_entry::location), 0x25FD0u);

    // The directory file is closed, and the tables are the only heap block left.
    for (uint32_t slot = 0; slot < ms::file_slot::count; ++slot) {
        EXPECT_EQ(word(ms::file_slot::table + ms::file_slot::record_size * slot), 0u);
    }
    call(qzMemFree, {types()});
    EXPECT_EQ(free_total(), heap_before);
}

TEST_F(AssetWorld, TypeLookupsSearchOnceAndThenAnswerFromTheirOwnCache) {
    install_standard_directory();
    ram.write_u32(ms::asset_globals::find_type_cache, 0);
    ram.write_u32(ms::asset_globals::lookup_type_cache, 0);

    EXPECT_EQ(call_signed(qzAssetFindType, {ms::plain_value_asset_tag}), static_cast<int32_t>(plain_type));
    EXPECT_EQ(word(ms::asset_globals::find_type_cache), plain_type);
    EXPECT_EQ(word(ms::asset_globals::lookup_type_cache), 0u);
    EXPECT_EQ(call_signed(qzAssetLookupType, {sound_tag}), static_cast<int32_t>(sound_type));
    EXPECT_EQ(word(ms::asset_globals::lookup_type_cache), sound_type);
    EXPECT_EQ(word(ms::asset_globals::find_type_cache), plain_type);

    // A miss answers -1 and keeps the cache.
    EXPECT_EQ(call_signed(qzAssetFindType, {four_cc("NONE")}), -1);
    EXPECT_EQ(call_signed(qzAssetLookupType, {0}), -1);
    EXPECT_EQ(word(ms::asset_globals::find_type_cache), plain_type);
    EXPECT_EQ(word(ms::asset_globals::lookup_type_cache), sound_type);

    // A cached index from a larger directory of an earlier game state is not
    // trusted: whatever lies past the type array (here the first entry) is not a type.
    const uint32_t past_last_type = types() + ms::asset_type::record_size * standard_type_count;
    ram.write_u32(past_last_type, four_cc("STAL"));
    ram.write_u32(ms::asset_globals::find_type_cache, standard_type_count);
    EXPECT_EQ(call_signed(qzAssetFindType, {four_cc("STAL")}), -1);
    ram.write_u32(ms::asset_globals::find_type_cache, 0xFFFFFFFFu);
    EXPECT_EQ(call_signed(qzAssetFindType, {ms::module_asset_tag}), static_cast<int32_t>(qzmo));
}

TEST_F(AssetWorld, CheckIdComparesUnsignedAgainstTheTypesCount) {
    install_standard_directory();
    const struct {
        int32_t type_index;
        int32_t id;
        int32_t expected;
    } cases[] = {
        {static_cast<int32_t>(qztx), 0, 0},
        {static_cast<int32_t>(qztx), 8, 0},
        {static_cast<int32_t>(qztx), 9, -1},
        {static_cast<int32_t>(qztx), -1, -1},
        {static_cast<int32_t>(qztx), 0x10001, -1},
        {static_cast<int32_t>(empty_type), 0, -1},
        // Indices that name no type.
        {static_cast<int32_t>(standard_type_count), 0, -1},
        {-1, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call_signed(qzAssetCheckId, {static_cast<uint32_t>(c.type_index), static_cast<uint32_t>(c.id)}),
                  c.expected)
            << "type " << c.type_index << " id " << c.id;
    }
}

TEST_F(AssetWorld, EntryQueriesReadOneFieldAndAnswerZeroOutsideTheDirectory) {
    install_standard_directory();
    entry(qztx, 4).set_u32(ms::asset_entry::data, 0x80345678u);
    entry(qztx, 4).set_u32(ms::asset_entry::size, 0x1234u);
    entry(qztx, 4).set_s32(ms::asset_entry::ref_count, 0x00012345);
    const uint32_t texture = ms::texture_asset_tag;
    const struct {
        trelic_func_t* query;
        uint32_t tag;
        uint32_t id;
        uint32_t expected;
    } cases[] = {
        {qzAssetGet, texture, 4, 0x80345678u},
        {qzAssetGetSize, texture, 4, 0x1234u},
        {qzAssetGetRefCount, texture, 4, 0x2345u}, // the low half only
        {qzAssetGetLocation, texture, 4, 0x25FD0u + 0x1100u},
        {qzAssetGetLocation, texture, 9, 0},
        {qzAssetGetLocation, texture, 0xFFFFFFFFu, 0},
        {qzAssetGetLocation, four_cc("NONE"), 0, 0},
        {qzAssetGet, four_cc("NONE"), 4, 0},
        {qzAssetGetSize, texture, 0x10004u, 0},
        {qzAssetCount, texture, 0, 9},
        {qzAssetCount, ms::module_asset_tag, 0, 3},
        {qzAssetCount, empty_tag, 0, 0},
        {qzAssetCount, four_cc("NONE"), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.query, {c.tag, c.id}), c.expected) << std::hex << c.tag << " id " << c.id;
    }
    EXPECT_EQ(entry(qztx, 4).s32(ms::asset_entry::ref_count), 0x00012345) << "queries never count";
}

TEST_F(AssetWorld, ADirectoryWithoutRoomForItsTablesStaysEmpty) {
    // 100 ids: each chunk buffer (400 bytes) fits in the heap, the tables (1612) do not.
    std::vector<uint32_t> values(100);
    for (uint32_t k = 0; k < values.size(); ++k) {
        values[k] = 0x40 * k;
    }
    install_rom(chunk_file(four_cc("DIRF"), {directory_chunk(four_cc("BIGT"), values)}));
    // The heap down to one free block of 0x300 bytes.
    constexpr uint32_t last_free_block = 0x80100000u;
    ram.write_u32(ms::heap::free_head, last_free_block);
    ram.write_u32(last_free_block + ms::heap::node_next, 0);
    ram.write_u32(last_free_block + ms::heap::node_size, 0x300);
    ram.write_u32(ms::heap::free_block_count, 1);
    ASSERT_EQ(free_total(), 0x300u);

    call(qzAssetDirInit, {});
    EXPECT_EQ(type_count(), 0);
    EXPECT_EQ(types(), 0u);
    EXPECT_EQ(call(qzAssetCount, {four_cc("BIGT")}), 0u);
    EXPECT_EQ(call(qzAssetAcquire, {four_cc("BIGT"), 1}), 0u);
    EXPECT_EQ(free_total(), 0x300u) << "the chunk buffers went back";
}

TEST_F(AssetWorld, ATypeWithMoreValuesThanItsSixteenBitCountKeepsOnlyThatManyIds) {
    // 70,000 values: the count field holds 70,000 - 65,536 = 4,464 ids, and only
    // those are written, so the table block is never overrun.
    std::vector<uint32_t> values(70000);
    for (uint32_t k = 0; k < values.size(); ++k) {
        values[k] = 4 * k;
    }
    install_rom(chunk_file(four_cc("DIRF"), {directory_chunk(four_cc("HUGE"), values),
                                             directory_chunk(four_cc("NEXT"), {0x77, 0xFFFFFFFFu})}));
    const uint32_t heap_before = free_total();
    call(qzAssetDirInit, {});

    ASSERT_EQ(type_count(), 2);
    EXPECT_EQ(type_record(0).u16(ms::asset_type::count), 4464u);
    EXPECT_EQ(entry(0, 4463).u32(ms::asset_entry::location), 4 * 4463u + 0x25FD0u);
    EXPECT_EQ(type_record(1).u32(ms::asset_type::tag), four_cc("NEXT"));
    EXPECT_EQ(type_record(1).u32(ms::asset_type::entries), type_record(0).u32(ms::asset_type::entries) + 16 * 4464u);
    EXPECT_EQ(call(qzAssetGetLocation, {four_cc("NEXT"), 0}), 0x77u + 0x25FD0u);
    EXPECT_EQ(call(qzAssetGetLocation, {four_cc("NEXT"), 1}), 0u);

    // The heap is whole: releasing the tables gives back one free block of everything.
    call(qzMemFree, {types()});
    EXPECT_EQ(free_total(), heap_before);
    const uint32_t head = word(ms::heap::free_head);
    EXPECT_EQ(word(head + ms::heap::node_next), 0u);
}

} // namespace
} // namespace asset_directory_build_test
