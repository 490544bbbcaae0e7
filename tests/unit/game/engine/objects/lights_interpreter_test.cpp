// The light commands that LGHT appends, run through the renderer's display-list
// interpreter as the RSP would run them: a group's block loads each slot's light from
// the current buffer, and the colours of the response applied reach the lights the
// microcode shades with.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "../math/matrix_world.h"
#include "game/engine/objects/lights.h"
#include "game/main_segment/engine_parameters.h"

namespace lights_interpreter_test {

using namespace matrix_test;
namespace lg = game::engine::lights;

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

class LightCommandsInterpreted : public MatrixWorld {
protected:
    // The counts must be in guest memory, and engine parameter's word must point at them, before
    // the module is acquired, because its load sizes the tables from them. The lights per group
    // are a single byte at +8, so the 3 goes into the top byte of that word.
    void SetUp() override {
        MatrixWorld::SetUp();
        const uint32_t block = alloc(12);
        ram.write_u32(block, 2);            // responses
        ram.write_u32(block + 4, 3);        // groups
        ram.write_u32(block + 8, 3u << 24); // lights per group
        ram.write_u32(game::main_segment::engine_parameter_word(lg::configuration_parameter), block);
        lights_ = acquire(lg::module.tag());
        ASSERT_NE(lights_, 0u);
    }

    game::kit::GuestRecord cells() { return lg::module.record(rdram(), 0); }

    /// The light structure of a slot in a group, in the current buffer.
    uint32_t light_entry(uint32_t slot, uint32_t group) {
        // Lights are stored slot first: all three groups of slot 0, then those of slot 1. The 3
        // repeats the group count given in SetUp. Slot 1 of group 1 is entry 1 * 3 + 1 = 4, at
        // byte 64.
        return cells().u32(lg::state::current_lights) + (slot * 3 + group) * 16;
    }

    /// The colour and direction bytes the interpreter holds for light record `index`.
    uint32_t colour_of(uint32_t index) {
        const auto& b = guest_.state().rsp->lights[index].bytes;
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    }
    uint32_t direction_of(uint32_t index) {
        // The direction is three signed bytes from +8, packed here in x, y, z order to compare
        // with a guest word shifted right by 8.
        const auto& b = guest_.state().rsp->lights[index].bytes;
        return uint32_t{b[8]} << 16 | uint32_t{b[9]} << 8 | b[10];
    }

    uint32_t lights_ = 0;
    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(LightCommandsInterpreted, AGroupsBlockAndAResponsesColoursReachTheMicrocodesLights) {
    const uint32_t colours = alloc(lg::response::size);
    ram.write_u32(colours + lg::response::ambient_base_word, 0x20406000u);
    ram.write_u32(colours + lg::response::light_word, 0xC8C8C800u);
    ram.write_u32(colours + lg::response::ambient_word, 0x40404000u);
    const uint32_t response = call_slot(lights_, lg::slot::acquire_response, {colours}).v0;
    ASSERT_EQ(response, 0u);
    // The first group, 0, is discarded so that the test runs on group 1, where a wrong group
    // stride would show.
    call_slot(lights_, lg::slot::alloc_group);
    const uint32_t group = call_slot(lights_, lg::slot::alloc_group).v0;
    call_slot(lights_, lg::slot::add_slot);
    call_slot(lights_, lg::slot::add_slot);
    caller().word(0).word(group).single(1.0f).single(0.5f).single(0.25f).call_export(lights_,
                                                                                     lg::slot::set_slot_colour);
    caller().word(1).word(group).single(0.0f).single(1.0f).single(0.0f).call_export(lights_, lg::slot::set_slot_colour);
    caller().word(group).single(1.0f).single(1.0f).single(1.0f).call_export(lights_, lg::slot::set_group_ambient);
    const uint32_t direction = new_vector(0.0f, -1.0f, 0.0f);
    // A direction goes into the current light buffer alone, so no frame end may come between this
    // call and the selection below.
    call_slot(lights_, lg::slot::set_slot_direction, {1, group, direction});
    start_frame();

    const uint32_t start = ram.read_u32(display_list_cursor_cell());
    call_slot(lights_, lg::slot::select_group, {group});
    call_slot(lights_, lg::slot::apply, {response});
    const uint32_t end = ram.read_u32(display_list_cursor_cell());
    // 0xDF is the F3DEX2 end-of-list command. It is written at the cursor without advancing it, so
    // the interpreter stops right after the commands under test.
    ram.write_u32(end, 0xDF000000u);
    ram.write_u32(end + 4, 0);
    ASSERT_GT(end, start);

    EXPECT_EQ(guest_.run(start), "");
    EXPECT_EQ(guest_.state().rsp->numLights, 2u);
    const auto word = [&](uint32_t slot) {
        // Words run by group, slot, then response, with 3 lights per group and 2 responses: group
        // 1, slot 1, response 0 is (3 + 1) * 2 + 0 = 8, at byte 32.
        return ram.read_u32(cells().u32(lg::state::group_light_words) + 4 * ((group * 3 + slot) * 2 + response));
    };
    const uint32_t ambient = ram.read_u32(cells().u32(lg::state::group_ambient_words) + 4 * (group * 2 + response));
    EXPECT_EQ(colour_of(0), word(0));
    EXPECT_EQ(colour_of(1), word(1));
    EXPECT_EQ(colour_of(2), ambient) << "the ambient light follows the slots";
    // If the two slots had equal words, the checks above would pass even with the lights
    // exchanged.
    EXPECT_NE(word(0), word(1));
    // Slot 0 was given no direction here, so it is compared with whatever its guest entry holds;
    // the shift drops the byte after z.
    EXPECT_EQ(direction_of(0), ram.read_u32(light_entry(0, group) + 8) >> 8);
    // -127 as a signed byte is 0x81, which lands in the middle, y, byte.
    EXPECT_EQ(direction_of(1), 0x008100u) << "(0, -1, 0) x 127, loaded from the current buffer";
}

} // namespace lights_interpreter_test
