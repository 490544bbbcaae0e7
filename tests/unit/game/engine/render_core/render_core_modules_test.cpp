// The render core's modules as the engine loads them: each from its file in the
// synthetic image, through qzModuleAcquire, at a new address at each load, with
// every export slot holding its routine where the module lies now, and the
// constants of its initialised data read from where the module put them.
#include <gtest/gtest.h>

#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/segment_text.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "render_core_world.h"
#include "trelic/function_lookup.h"

namespace render_core_modules_test {

using namespace render_core_test;
namespace rc = game::engine;

// One row of the load test's table. The entry is matched by function pointer against the module's
// own routines, and image_bytes is compared with the fourth section offset of the module's file.
struct ModuleCase {
    const game::kit::GuestModule* module;
    trelic_func_t* entry;
    uint32_t image_bytes;
};

// Each entry function has to appear in its module's routine list, because its position is looked
// up there and compared with the file's module_entry symbol.
const ModuleCase cases[] = {
    {&rc::view_channels::module, qzChanInit, rc::view_channels::image_bytes},
    {&rc::sort_layers::module, qzSortInit, rc::sort_layers::image_bytes},
    {&rc::geometry_builder::module, qzGeomInit, rc::geometry_builder::image_bytes},
    {&rc::frame_vertices::module, qzDgeoInit, rc::frame_vertices::image_bytes},
    {&rc::segment_text::module, qzUledInit, rc::segment_text::image_bytes},
};

class RenderCoreModules : public RenderCoreWorld {
protected:
    // Call this only while the module is loaded at `block`, since it compares the module's current
    // base and looks up functions at live addresses. The export table comes first in the block and
    // the image follows it: with a block at 0x1000, an export size of 0x20 and a routine at offset
    // 0x40, the slot must hold 0x1060.
    void expect_loaded_at(const ModuleCase& c, uint32_t block) {
        const synthetic_rom::TestModule& file = module_file(c.module->tag());
        const uint32_t image = block + file.module.header.export_size;
        EXPECT_EQ(c.module->base(), image);
        // The file's layout is the one the routines and the guest map assume.
        EXPECT_EQ(file.module.section_offsets[3], c.image_bytes);
        EXPECT_EQ(file.module.symbol_offsets.at("module_entry"), game::kit::position_of(c.module->routines(), c.entry));
        // The loop below indexes the module's exports by the file's slot count, so a mismatch has
        // to stop here. The assertion leaves this helper only; the calling test carries on.
        ASSERT_EQ(file.export_slots, c.module->exports().size());
        for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
            EXPECT_EQ(c.module->exports()[slot], synthetic_rom::export_function_offset(file, slot)) << slot;
            const uint32_t address = game::kit::export_slot(rdram(), block, slot);
            EXPECT_EQ(address, image + c.module->exports()[slot]) << slot;
            // Stays null when no routine lies at the slot's offset, so a lookup that finds a
            // function there then fails the comparison.
            trelic_func_t* routine = nullptr;
            for (const game::kit::Routine& r : c.module->routines()) {
                if (r.position == c.module->exports()[slot]) {
                    routine = r.function;
                }
            }
            EXPECT_EQ(LOOKUP_FUNC(address), routine) << slot;
        }
    }
};

TEST_F(RenderCoreModules, EachLoadsAtTwoAddressesWithItsExportSlotsWhereItLies) {
    for (const ModuleCase& c : cases) {
        // The helper's failures carry the same line numbers for every module, so the trace adds
        // the tag, in hex, to tell the cases apart.
        SCOPED_TRACE(testing::Message() << std::hex << c.module->tag());
        const uint32_t first = acquire(c.module->tag());
        ASSERT_NE(first, 0u);
        expect_loaded_at(c, first);
        release(c.module->tag());
        // Its old place taken: small blocks until one lands in it.
        bool taken = false;
        // The blocks are kept, so each request has to find new space until one starts within the
        // first 0x40 bytes of the old place. With `first` at 0x1000, a block at 0x1000 to 0x103F
        // ends the search; 2000 tries ask for at most 128,000 bytes.
        for (int k = 0; k < 2000 && !taken; ++k) {
            const uint32_t block = call(qzMemAlloc, {0x40});
            ASSERT_NE(block, 0u);
            taken = block >= first && block < first + 0x40;
        }
        // Without a block in the old place the second load could land there again, and the
        // comparison of the two addresses would say nothing about relocation.
        ASSERT_TRUE(taken);
        const uint32_t second = acquire(c.module->tag());
        ASSERT_NE(second, 0u);
        EXPECT_NE(second, first);
        expect_loaded_at(c, second);
        release(c.module->tag());
    }
}

// The first half compares the offsets the code uses with the symbols of the module files, without
// loading anything. The second half loads three modules and reads values through those offsets.
TEST_F(RenderCoreModules, InitialisedDataIsReadWhereTheImagePutIt) {
    namespace vc = rc::view_channels;
    namespace sl = rc::sort_layers;
    namespace st = rc::segment_text;
    const synthetic_rom::TestModule& chan = module_file(four_cc("CHAN"));
    EXPECT_EQ(chan.module.symbol_offsets.at("debug_view_near"), vc::debug_view_near);
    EXPECT_EQ(chan.module.symbol_offsets.at("debug_view_far"), vc::debug_view_far);
    EXPECT_EQ(chan.module.header.bss_size, vc::bss_bytes);
    const synthetic_rom::TestModule& sort = module_file(four_cc("SORT"));
    EXPECT_EQ(sort.module.symbol_offsets.at("ordering_floor"), sl::floor);
    EXPECT_EQ(sort.module.symbol_offsets.at("first_draw_position"), sl::draw_position);
    const synthetic_rom::TestModule& uled = module_file(four_cc("ULED"));
    EXPECT_EQ(uled.module.symbol_offsets.at("character_masks"), st::character_masks);
    EXPECT_EQ(uled.module.symbol_offsets.at("digit_masks"), st::digit_masks);
    EXPECT_EQ(uled.module.symbol_offsets.at("glyph_vertices"), st::glyph_vertices);
    EXPECT_EQ(uled.module.symbol_offsets.at("group_1_list"), st::group_1_list);
    EXPECT_EQ(uled.module.symbol_offsets.at("group_2_list"), st::group_2_list);
    EXPECT_EQ(uled.module.symbol_offsets.at("group_3_list"), st::group_3_list);
    EXPECT_EQ(uled.module.symbol_offsets.at("minus_list"), st::minus_list);
    EXPECT_EQ(uled.module.symbol_offsets.at("segment_list_table"), st::segment_list_table);
    EXPECT_EQ(uled.module.symbol_offsets.at("segment_0"), st::segment_lists);

    // The load has to come first, because address_of depends on where the module lies now.
    ASSERT_NE(acquire(four_cc("CHAN")), 0u);
    // This and the other floats read here are exact in binary, so plain equality is enough.
    EXPECT_EQ(ram.read_f32(vc::module.address_of(vc::debug_view_near)), -2048.5f);
    EXPECT_EQ(ram.read_f32(vc::module.address_of(vc::debug_view_far)), 8191.75f);
    ASSERT_NE(acquire(four_cc("SORT")), 0u);
    EXPECT_EQ(ram.read_f32(sl::module.address_of(sl::floor)), 0.0625f);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(sl::module.address_of(sl::draw_position))), 7);
    ASSERT_NE(acquire(four_cc("ULED")), 0u);
    // The segment list table holds the lists' addresses as relocated for this load.
    for (uint32_t segment = 0; segment < 14; ++segment) {
        // Table entries are four bytes and lists sixteen bytes apart: for segment 3, the word at
        // table + 12 must hold the address of segment_lists + 48.
        EXPECT_EQ(ram.read_u32(st::module.address_of(st::segment_list_table) + 4 * segment),
                  st::module.address_of(st::segment_lists) + 16 * segment);
    }
}

TEST_F(RenderCoreModules, NeighboursAreAcquiredAndReleasedInTheirOrder) {
    namespace vc = rc::view_channels;
    ASSERT_NE(acquire(four_cc("CHAN")), 0u);
    const game::kit::GuestRecord data = vc::module.record(rdram(), 0);
    // Paired by index with the tags below: cells[k] must hold the block of the module tagged
    // tags[k], so both arrays have to change together.
    const uint32_t cells[] = {vc::callbacks_module, vc::math_module, vc::vector_module, vc::matrix_module,
                              vc::graphics_module,  vc::state_module, vc::vertex_module, vc::geometry_module};
    const uint32_t tags[] = {four_cc("CBCK"), four_cc("MATH"), four_cc("FVEC"), four_cc("FMTX"),
                             four_cc("GMGR"), four_cc("STAT"), four_cc("DGEO"), four_cc("GEOM")};
    for (size_t k = 0; k < std::size(cells); ++k) {
        EXPECT_EQ(data.u32(cells[k]), get(tags[k])) << k;
        // A module that is not loaded reads as zero, so without this check an empty cell and an
        // absent neighbour would pass as equal.
        EXPECT_NE(data.u32(cells[k]), 0u) << k;
    }
    release(four_cc("CHAN"));
    // CHAN's release was the last hold on GEOM and DGEO.
    EXPECT_EQ(get(four_cc("GEOM")), 0u);
    EXPECT_EQ(get(four_cc("DGEO")), 0u);
}

} // namespace render_core_modules_test
