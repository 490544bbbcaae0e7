// The terrain module as the engine loads it: at a new address at each load with its
// export table (three slots holding the addresses of switch words), the set-up's calls
// to its neighbours in their order, the per-channel tables, the placement search and
// the small per-channel slots; a reload starting over.
#include <gtest/gtest.h>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/raw_data_asset.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_asset.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"
#include "game/engine/render_core/sort_layers.h"
#include "terrain_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace terrain_module_test {
namespace {

namespace terr = game::engine::terrain;
namespace st = terr::state;
using namespace synthetic_rom::terrain;

constexpr uint32_t terr_tag = four_cc("TERR");

// The tests acquire TERR themselves, since loading it is part of what they check. They keep two
// addresses apart: the block, which acquire returns and which starts with the export table, and
// the image, from which the module's state cells and routine positions are counted.
class TerrainModule : public TerrainWorld {
protected:
    uint32_t image(uint32_t block) { return image_of(terr_tag, block); }
    // State cells are offsets from the image, so the record is made from the image's address and
    // has to be made again after a reload.
    game::kit::GuestRecord cells(uint32_t block) { return record(image(block)); }

    /// A terrain of `columns` x `rows` cells of 15 units from the origin, every cell
    /// showing chunk `chunk_id` (none where `present` says no).
    static TerrainLayout grid(uint8_t columns, uint8_t rows, uint16_t chunk_id = 0) {
        // Cells are pushed row by row, so the cell in column ix and row iy is entry ix + columns *
        // iy. grid(3, 1) spans x from 0 to 45 with centres at 7.5, 22.5 and 37.5, and a test can
        // change a single cell through its index afterwards.
        TerrainLayout blueprint;
        blueprint.min = {0.0f, 0.0f, -5.0f};
        blueprint.max = {15.0f * columns, 15.0f * rows, 40.0f};
        blueprint.cells_x = columns;
        blueprint.cells_y = rows;
        // The height of 45 is the span from the least z of -5 to the greatest of 40, so one cell
        // covers the terrain's whole z range.
        blueprint.cell_size = {15.0f, 15.0f, 45.0f};
        for (uint32_t iy = 0; iy < rows; ++iy) {
            for (uint32_t ix = 0; ix < columns; ++ix) {
                blueprint.cells.push_back(cell_at(7.5f + 15.0f * ix, 7.5f + 15.0f * iy, 0.0f, chunk_id));
            }
        }
        return blueprint;
    }
};

// Two loads at different addresses show that the exports and routines follow the image: a value
// left over from the first load would miss the second one's addresses.
TEST_F(TerrainModule, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    // Zero is no block's address, so the first pass compares against nothing loaded and the second
    // against the first load.
    uint32_t previous = 0;
    for (int load = 0; load < 2; ++load) {
        const uint32_t block = acquire(terr_tag);
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, previous);
        previous = block;
        EXPECT_EQ(terr::module.base(), image(block));
        for (uint32_t slot = 0; slot < terr::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image(block) + terr::module.exports()[slot]) << slot;
        }
        // The lookup goes from a guest address to the host function registered there, so the
        // routines have to be registered again at the new image after a load.
        for (const game::kit::Routine& routine : terr::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image(block) + routine.position), routine.function) << std::hex << routine.position;
        }
        // The three data slots: callers write the switches through them.
        EXPECT_EQ(game::kit::export_slot(rdram(), block, terr::slot::skip_placements), image(block) + st::skip_placements);
        EXPECT_EQ(game::kit::export_slot(rdram(), block, terr::slot::skip_pieces), image(block) + st::skip_pieces);
        EXPECT_EQ(game::kit::export_slot(rdram(), block, terr::slot::hide_flagged_models),
                  image(block) + st::hide_flagged_models);
        // No terrain has been set on channel 1 since this load, so the value comes from the
        // module's set-up.
        EXPECT_EQ(call_slot(block, terr::slot::get_channel_terrain, {1}).v0, terr::no_terrain);
        EXPECT_EQ(call_slot(block, terr::slot::return_zero, {5, 6, 7}).v0, 0u);
        release(terr_tag);
        ASSERT_NE(alloc(0x100), 0u); // its old place taken, the next load lies elsewhere
    }
}

// Runs the same address checks on the three asset types, then looks at which neighbours the
// terrain and chunk types hold and at what the chunk type's release does to its own.
TEST_F(TerrainModule, TheAssetTypesLoadAtTwoAddressesWithTheirNeighbours) {
    const game::kit::GuestModule* const types[] = {&game::engine::terrain_asset::module,
                                                   &game::engine::chunk_asset::module,
                                                   &game::engine::raw_data_asset::module};
    // The terrain module stays loaded, as the game holds it (its allocations last for its life).
    ASSERT_NE(acquire(terr_tag), 0u);
    for (const game::kit::GuestModule* type : types) {
        uint32_t previous = 0;
        for (int load = 0; load < 2; ++load) {
            spy_calls().clear();
            const uint32_t block = acquire(type->tag());
            ASSERT_NE(block, 0u);
            EXPECT_NE(block, previous);
            previous = block;
            const uint32_t image = image_of(type->tag(), block);
            EXPECT_EQ(type->base(), image);
            // The sizes have to agree before the loop below, which takes its bound from the host's
            // list and reads that many slots of the guest's table.
            ASSERT_EQ(type->exports().size(), file_of(type->tag()).export_slots);
            for (uint32_t slot = 0; slot < type->exports().size(); ++slot) {
                EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + type->exports()[slot]) << slot;
            }
            for (const game::kit::Routine& routine : type->routines()) {
                EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
            }
            release(type->tag());
            // Its old place taken (first fit puts a block of its size there), the next load lies elsewhere.
            const auto& header = file_of(type->tag()).module.header;
            // The size adds up what a loaded module takes: export table, three sections and bss. A
            // smaller block could leave room for the next load to start at the old address.
            ASSERT_NE(alloc(header.export_size + header.section_sizes[0] + header.section_sizes[1] +
                            header.section_sizes[2] + header.bss_size),
                      0u);
        }
    }
    // The terrain type holds FMTX and TERR while it is loaded, the chunk type LGHT.
    const uint32_t terrain_type = acquire(four_cc("QZTR"));
    EXPECT_EQ(record(image_of(four_cc("QZTR"), terrain_type)).u32(game::engine::terrain_asset::state::fmtx_module),
              get(four_cc("FMTX")));
    EXPECT_EQ(record(image_of(four_cc("QZTR"), terrain_type)).u32(game::engine::terrain_asset::state::terr_module),
              get(terr_tag));
    release(four_cc("QZTR"));
    const uint32_t chunk_type = acquire(four_cc("QZCT"));
    EXPECT_EQ(record(image_of(four_cc("QZCT"), chunk_type)).u32(game::engine::chunk_asset::state::lght_module),
              get(four_cc("LGHT")));
    // Cleared between acquire and release, so the one call to LGHT's slot 0 counted below can come
    // from nothing but the release.
    spy_calls().clear();
    release(four_cc("QZCT"));
    EXPECT_EQ(calls_to(four_cc("LGHT"), 0).size(), 1u);
}

// Reads the state right after a load with no configuration block set. The sort layers come from a
// spy that records its calls, while QERY's addresses are compared with what its own slots return.
TEST_F(TerrainModule, SetUpAcquiresCreatesAndAllocatesInOrder) {
    const uint32_t block = acquire(terr_tag);
    const game::kit::GuestRecord s = cells(block);
    // The four sort lists by key, attribute 1 set on the two B lists.
    std::vector<uint32_t> keys;
    for (const SpyCall& call : calls_to(four_cc("SORT"), game::engine::sort_layers::slot::create_layer)) {
        keys.push_back(call.word(0));
    }
    EXPECT_EQ(keys, (std::vector<uint32_t>{80, 85, 110, 115}));
    // The ids are consecutive, the far pair before the near pair and B before A in each. That
    // makes 7 and 9 the B lists, the two ids expected in the option calls below.
    EXPECT_EQ(s.u32(st::far_sort_list_b), 7u);
    EXPECT_EQ(s.u32(st::far_sort_list_a), 8u);
    EXPECT_EQ(s.u32(st::near_sort_list_b), 9u);
    EXPECT_EQ(s.u32(st::near_sort_list_a), 10u);
    const auto attributes = calls_to(four_cc("SORT"), game::engine::sort_layers::slot::set_layer_options);
    ASSERT_EQ(attributes.size(), 2u);
    // All four argument registers are compared, so the last has to be zero as well.
    EXPECT_EQ(attributes[0].registers(), (std::array<uint32_t, 4>{7, 1, 1, 0}));
    EXPECT_EQ(attributes[1].registers(), (std::array<uint32_t, 4>{9, 1, 1, 0}));
    // The neighbours' handles are their export tables.
    const std::pair<uint32_t, uint32_t> handles[] = {
        {four_cc("CHAN"), st::chan_module}, {four_cc("SORT"), st::sort_module}, {four_cc("IMTX"), st::imtx_module},
        {four_cc("FMTX"), st::fmtx_module}, {four_cc("FVEC"), st::fvec_module}, {four_cc("STAT"), st::stat_module},
        {four_cc("GMGR"), st::gmgr_module}, {four_cc("MATH"), st::math_module}, {four_cc("MODL"), st::modl_module},
        {four_cc("CBCK"), st::cbck_module}, {four_cc("ISCT"), st::isct_module}, {four_cc("QERY"), st::qery_module}};
    for (const auto& [tag, cell] : handles) {
        EXPECT_EQ(s.u32(cell), get(tag)) << std::hex << tag;
    }
    // QERY's tables and words, as QERY gives them.
    namespace qery = game::engine::query_buffer::slot;
    const uint32_t query = get(four_cc("QERY"));
    // QERY is asked again here, after the set-up has stored its answers. The comparison relies on
    // its slots returning the same address at each call.
    EXPECT_EQ(s.u32(st::query_keys), call_slot(query, qery::get_keys).v0);
    EXPECT_EQ(s.u32(st::query_ids), call_slot(query, qery::get_ids).v0);
    EXPECT_EQ(s.u32(st::query_vectors), call_slot(query, qery::get_vectors).v0);
    EXPECT_EQ(s.u32(st::query_count_word), call_slot(query, qery::get_count_ptr).v0);
    EXPECT_EQ(s.u32(st::query_tag_word), call_slot(query, qery::get_tag_ptr).v0);
    EXPECT_EQ(s.u32(st::query_flags), call_slot(query, qery::get_flags).v0);
    EXPECT_EQ(s.u32(st::query_counter_word), call_slot(query, qery::get_counter_ptr).v0);
    // Per-channel tables for CHAN's two channels; the default capacity without a configuration.
    EXPECT_EQ(s.u32(st::channel_count), 2u);
    EXPECT_EQ(s.u32(st::visible_capacity), terr::default_visible_capacity);
    EXPECT_EQ(s.u32(st::scan_order), 0u);
    for (uint32_t channel = 0; channel < 2; ++channel) {
        // The state cell holds the address of a table, not the table itself: it is read first,
        // then indexed by channel with a stride of four bytes.
        EXPECT_EQ(ram.read_u32(s.u32(st::channel_terrains) + 4 * channel), terr::no_terrain);
        EXPECT_EQ(float_at(s.u32(st::lod_scale) + 4 * channel), 1.0f);
        // A view is checked word by word over its full size, so a field left unset by the set-up
        // would show as a nonzero word.
        for (uint32_t at = 0; at < terr::terrain_view::bytes; at += 4) {
            EXPECT_EQ(ram.read_u32(s.u32(st::views) + channel * terr::terrain_view::bytes + at), 0u);
        }
    }
    // Four profiling sections, one per name of the module's data.
    for (uint32_t k = 0; k < terr::profile_section_count; ++k) {
        // Read as signed, so that a negative slot number fails here instead of passing as a large
        // unsigned one.
        EXPECT_GE(s.s32(st::profile_slots + 4 * k), 0);
    }
    EXPECT_NE(s.s32(st::profile_slots), s.s32(st::profile_slots + 4));
}

// The set-up reads the configuration while the module loads, so each case writes its block first,
// then loads and releases TERR to have the next case read afresh.
TEST_F(TerrainModule, TheConfigurationBlockSetsCapacityAndScanOrder) {
    struct Case {
        uint32_t capacity_word;
        uint32_t order_word;
        uint32_t capacity;
    };
    // A capacity word of 0 falls back to 64 and the order word is still taken, as the second case
    // shows with 0 and 2. Other values are stored as given: 300 is not cut to the default, nor 7
    // to a flag.
    const Case cases[] = {{0, 0, 64}, {0, 2, 64}, {5, 1, 5}, {300, 7, 300}};
    for (const Case& c : cases) {
        const uint32_t configuration = alloc(8);
        ram.write_u32(configuration, c.capacity_word);
        ram.write_u32(configuration + 4, c.order_word);
        ram.write_u32(game::main_segment::engine_parameter_word(terr::configuration_parameter), configuration);
        const uint32_t block = acquire(terr_tag);
        EXPECT_EQ(cells(block).u32(st::visible_capacity), c.capacity) << c.capacity_word;
        EXPECT_EQ(cells(block).u32(st::scan_order), c.order_word) << c.capacity_word;
        release(terr_tag);
    }
}

// Checks the release in two ways: spied neighbours by the order in which their slot 0 is called,
// and four tags by a lookup that gives 0 once the module is gone. QERY, MATH and FVEC do not
// appear in the spies' list, so the lookup is what covers them.
TEST_F(TerrainModule, ShutdownReleasesTheNeighboursInOrder) {
    acquire(terr_tag);
    // Drops the calls made while loading, so that the order below is that of the release alone.
    spy_calls().clear();
    release(terr_tag);
    // The spies among them see their shutdowns in the release order.
    std::vector<uint32_t> shut;
    for (const SpyCall& call : spy_calls()) {
        if (call.slot == 0) {
            shut.push_back(call.tag);
        }
    }
    EXPECT_EQ(shut, (std::vector<uint32_t>{four_cc("IMTX"), four_cc("FMTX"), four_cc("STAT"), four_cc("GMGR"),
                                           four_cc("MODL"), four_cc("CHAN"), four_cc("CBCK"), four_cc("SORT")}));
    for (const uint32_t tag : {four_cc("CHAN"), four_cc("QERY"), four_cc("MATH"), four_cc("FVEC")}) {
        EXPECT_EQ(get(tag), 0u) << std::hex << tag;
    }
}

// The passes are registered by guest address, image plus routine offset, and not through export
// slots. The last argument sets their order: finding visible cells at 40, the far pass at 45, the
// near pass at 100.
TEST_F(TerrainModule, AttachingAChannelAddsItsThreePassesInOrder) {
    const uint32_t block = acquire(terr_tag);
    call_slot(block, terr::slot::attach_channel, {1});
    const auto added = calls_to(four_cc("CBCK"), game::engine::callback_lists::slot::add);
    ASSERT_EQ(added.size(), 3u);
    const uint32_t list = channels[1].callback_list;
    EXPECT_EQ(added[0].registers(), (std::array<uint32_t, 4>{list, image(block) + terr::qzTerrFindVisibleCells_offset, 0, 40}));
    EXPECT_EQ(added[1].registers(), (std::array<uint32_t, 4>{list, image(block) + terr::qzTerrDrawFarPass_offset, 0, 45}));
    EXPECT_EQ(added[2].registers(), (std::array<uint32_t, 4>{list, image(block) + terr::qzTerrDrawNearPass_offset, 0, 100}));
}

// Two terrains exist and just the second is loaded, which lets the test tell a loaded id from one
// that exists without being loaded and from one that does not exist.
TEST_F(TerrainModule, ChannelTerrainsLodScalesAndTheFarPassTable) {
    terrains = {terrain_file(grid(1, 1)), terrain_file(grid(1, 1))};
    chunks = {chunk_file(small_chunk())};
    // The fixture has already been set up with its earlier lists, so the new files have to be
    // installed again before the module and the terrain are acquired.
    reinstall();
    const uint32_t block = acquire(terr_tag);
    const uint32_t terrain = acquire_asset(four_cc("QZTR"), 1);
    ASSERT_NE(terrain, 0u);
    struct Case {
        uint32_t id;
        uint32_t stored;
    };
    // Terrain 0 exists but is not loaded; 7 does not exist.
    const Case cases[] = {{1, 1}, {0, 0xFFFF}, {7, 0xFFFF}, {0xFFFF, 0xFFFF}, {0xFFFFFFFFu, 0xFFFF}};
    for (const Case& c : cases) {
        // Storing the loaded terrain first makes the refused ids meaningful: 0xFFFF afterwards
        // shows that a refused id clears the channel instead of leaving terrain 1 in place.
        call_slot(block, terr::slot::set_channel_terrain, {1, 1});
        call_slot(block, terr::slot::set_channel_terrain, {1, c.id});
        EXPECT_EQ(call_slot(block, terr::slot::get_channel_terrain, {1}).v0, c.stored) << c.id;
        // Channel 0 is never set, so it shows that writes to channel 1 stay in their own entry.
        EXPECT_EQ(call_slot(block, terr::slot::get_channel_terrain, {0}).v0, 0xFFFFu);
    }
    EXPECT_EQ(call_slot(block, terr::slot::get_terrain, {1}).v0, terrain);
    EXPECT_EQ(call_slot(block, terr::slot::get_terrain, {0}).v0, 0u);

    // The table keeps the reciprocal: a scale of 2 is stored as 0.5 in channel 1's entry, and
    // channel 0 keeps its 1.
    call_slot(block, terr::slot::set_lod_scale, {1, bits(2.0f)});
    EXPECT_EQ(float_at(cells(block).u32(st::lod_scale) + 4), 0.5f);
    EXPECT_EQ(float_at(cells(block).u32(st::lod_scale)), 1.0f);

    // Index 1027 is the last of the table's 1028 bytes. The odd value shows that the slot returns
    // the stored byte as it is, not reduced to 0 or 1.
    cells(block).set_u8(st::cell_in_far_pass + 1027, 0xC3);
    EXPECT_EQ(call_slot(block, terr::slot::cell_in_far_pass, {1027}).v0, 0xC3u);
    EXPECT_EQ(call_slot(block, terr::slot::cell_in_far_pass, {3}).v0, 0u);
    // Past the table's room lies the level-of-detail table's address, not a mark.
    EXPECT_EQ(call_slot(block, terr::slot::cell_in_far_pass, {1028}).v0, 0u);
    // Taken as signed this index is -1, the byte before the table, so the bound has to refuse it
    // as it does 1028.
    EXPECT_EQ(call_slot(block, terr::slot::cell_in_far_pass, {0xFFFFFFFFu}).v0, 0u);

    // A reload starts over: no terrain, scale 1.
    release_asset(four_cc("QZTR"), 1);
    release(terr_tag);
    ASSERT_NE(alloc(0x40), 0u);
    const uint32_t again = acquire(terr_tag);
    EXPECT_EQ(call_slot(again, terr::slot::get_channel_terrain, {1}).v0, 0xFFFFu);
    EXPECT_EQ(float_at(cells(again).u32(st::lod_scale) + 4), 1.0f);
}

// Model 9 has 80 placements in each chunk, 160 in all, so the search fills up in the second chunk:
// 80 handles from chunk 2 and 48 from chunk 3, the last being placement 70. Model 4 has 40 in each
// and stays below the limit.
TEST_F(TerrainModule, TheModelPlacementSearchStopsAt128Handles) {
    // Two cells whose chunks hold 120 placements each, every third of another model.
    ChunkLayout crowded;
    for (uint32_t k = 0; k < 120; ++k) {
        ChunkPlacementLayout placement;
        placement.model_id = k % 3 == 2 ? 4 : 9;
        crowded.placements.push_back(placement);
    }
    TerrainLayout blueprint = grid(3, 1);
    // The chunk ids differ from the cell indices, so a handle built from the cell would not match.
    // The absent cell between the two checks that the search goes on past a gap.
    blueprint.cells[0].chunk_id = 2;
    blueprint.cells[1].present = false;
    blueprint.cells[2].chunk_id = 3;
    terrains = {terrain_file(blueprint)};
    // The position in this list is the chunk id, so two empty entries put the crowded chunks at 2
    // and 3.
    chunks = {std::nullopt, std::nullopt, chunk_file(crowded), chunk_file(crowded)};
    // Ten entries make the ids 4 and 9 used by the placements exist.
    models.assign(10, std::vector<uint8_t>(16, 0));
    reinstall();
    const uint32_t block = acquire(terr_tag);
    ASSERT_NE(acquire_asset(four_cc("QZTR"), 0), 0u);
    const uint32_t out = alloc(4);
    ram.write_u32(out, 0xABCD);
    EXPECT_EQ(call_slot(block, terr::slot::find_model_placements, {0, 9, out}).v0, 128u);
    // The slot hands out the address of a table inside the module's image, so the caller does not
    // own it. The check stops the test before the handles are read through a wrong address.
    ASSERT_EQ(ram.read_u32(out), image(block) + st::placement_handles);
    std::vector<uint32_t> expected;
    for (uint32_t chunk_id : {2u, 3u}) {
        // The bound on the size is tested before each k, so the list ends at 128 in the middle of
        // chunk 3, as the search does.
        for (uint32_t k = 0; k < 120 && expected.size() < 128; ++k) {
            if (k % 3 != 2) {
                expected.push_back(terr::placement_handle(chunk_id, k));
            }
        }
    }
    for (uint32_t k = 0; k < 128; ++k) {
        EXPECT_EQ(ram.read_u32(ram.read_u32(out) + 4 * k), expected[k]) << k;
    }
    // Below the limit the count is the full number of matches, 40 from each chunk, and a model
    // that no placement uses gives 0.
    EXPECT_EQ(call_slot(block, terr::slot::find_model_placements, {0, 4, out}).v0, 80u);
    EXPECT_EQ(call_slot(block, terr::slot::find_model_placements, {0, 5, out}).v0, 0u);
    // An unloaded terrain: 0, and the output is not written.
    ram.write_u32(out, 0x1234);
    EXPECT_EQ(call_slot(block, terr::slot::find_model_placements, {1, 9, out}).v0, 0u);
    EXPECT_EQ(ram.read_u32(out), 0x1234u);
}

} // namespace
} // namespace terrain_module_test
} // namespace engine_test
