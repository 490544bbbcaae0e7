// The car motion's frame: the export table at two load addresses, the entry's scratch
// blocks and corner points from the image's default handling block, and the shutdown's
// emitters.
#include <gtest/gtest.h>

#include "car_motion_world.h"

namespace car_motion_module_test {
namespace {

using namespace vehicle_test;

class CarMotionModule : public CarMotionWorld {};

TEST_F(CarMotionModule, EveryExportStandsAtItsRoutineWhereverTheModuleLoadsAndTheRestAreEmpty) {
    // The fixture's own load serves the first pass and the reload at the bottom serves the second,
    // so the same checks run against two load addresses.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(motn_slot::count, 22u);
        for (uint32_t s = 0; s < motn_slot::count; ++s) {
            // An empty export must read 0 in the table, while every other slot holds the routine's
            // offset plus the current image address. That is why image() is read again on each
            // pass.
            const uint32_t expected = motn::exports[s] == game::kit::empty_export_slot ? 0u : image() + motn::exports[s];
            EXPECT_EQ(ram.read_u32(block_ + 4 * s), expected) << "slot " << s;
        }
        // A slot's routine answers through the table: the state getter of a record in state 7.
        const uint32_t record_with_state = zeroed(car::size);
        ram.write_u16(record_with_state + car::state, 7);
        EXPECT_EQ(slot(motn_slot::motion_state, {record_with_state}).v0, 7u);
        // Taken before the release, because image() follows the new load. If both loads landed at
        // the same address, the second pass would prove nothing about rebasing.
        const uint32_t first_image = image();
        release(motn::module.tag());
        load();
        EXPECT_NE(image(), first_image);
    }
}

TEST_F(CarMotionModule, TheEntryMakesZeroedScratchBlocksAndCornersFromTheDefaultBlock) {
    const uint32_t impulses = cells().u32(motn_state::contact_impulses);
    // This cell leads to a table of four row pointers, one step more than the impulses cell, which
    // points at the floats directly.
    const uint32_t rows = cells().u32(motn_state::contact_matrix);
    ASSERT_NE(impulses, 0u);
    ASSERT_NE(rows, 0u);
    EXPECT_EQ(floats_at(impulses, 4), std::vector<float>(4, 0.0f));
    // Four zeroed rows could still be one block reached four times, so the set counts their
    // addresses.
    std::set<uint32_t> distinct;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t row = ram.read_u32(rows + 4 * i);
        EXPECT_EQ(floats_at(row, 4), std::vector<float>(4, 0.0f)) << i;
        distinct.insert(row);
    }
    EXPECT_EQ(distinct.size(), 4u);

    const auto block = [&](uint32_t field) { return image_float(motn_state::default_params + field); };
    // Two points of x, y, z each. The first negates the x of corner_front and takes its y from
    // corner_bc; the second takes x and y from corner_front as they are.
    const std::vector<float> corners = {-block(params::corner_front), block(params::corner_bc + 4),
                                        image_float(motn_state::corner_high_z), block(params::corner_front),
                                        block(params::corner_front + 4), image_float(motn_state::corner_low_z)};
    EXPECT_EQ(floats_at(image() + motn_state::corner_points, 6), corners);
    std::vector<float> centred;
    for (uint32_t i = 0; i < 6; ++i) {
        // i % 3 picks the axis, so i = 4, the y of the second point, subtracts the float at
        // centre_offset + 4.
        centred.push_back(corners[i] - block(params::centre_offset + 4 * (i % 3)));
    }
    EXPECT_EQ(floats_at(image() + motn_state::centred_corner_points, 6), centred);
}

TEST_F(CarMotionModule, TheShutdownStopsTheFirstEmitterAndTheSecondOnlyWhenOneIsNamed) {
    struct Case {
        uint8_t second;
        std::vector<uint32_t> stopped;
    };
    // With 255 as the second number only emitter 9 may be stopped; with 3 both are, 9 first.
    for (const Case& c : {Case{255, {9}}, Case{3, {9, 3}}}) {
        spy_calls().clear();
        ram.write_u8(image() + motn_state::second_emitter, c.second);
        slot(motn_slot::shutdown);
        std::vector<uint32_t> stopped;
        for (const SpyCall& call : calls_to(emit_tag, game::engine::emitters::slot::stop)) {
            stopped.push_back(call.word(0));
        }
        EXPECT_EQ(stopped, c.stopped);
        // The total over all emitter slots equals the stops, so the shutdown makes no other
        // emitter call.
        EXPECT_EQ(calls_to(emit_tag).size(), c.stopped.size());
    }
}

} // namespace
} // namespace car_motion_module_test
