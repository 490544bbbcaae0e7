// The look of a car and its frame: the front end's look options (forced types, the hidden
// shell, the stretch along one axis) and the plain look that ignores them, the paint colour
// from the table (and the debug page's colour of the current car), the cycling colour
// bouncing at its ends, and the surface table written back from the debug page's copy.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_look_test {
namespace {

// The display object number handed to create_car. The recorded dobj calls and the keys of parts_
// carry the same number, so the expectations are matched on it.
constexpr uint32_t body = 90;

class CarLook : public CarWorld {
protected:
    explicit CarLook(std::set<uint32_t> more = {}) : CarWorld(std::move(more)) {}
    void SetUp() override {
        CarWorld::SetUp();
        car_ = create_car(0, body, 0);
        // Drops whatever creating the car has logged. The cycling test counts calls without
        // clearing the log itself, so it relies on this.
        spy_calls().clear();
    }
    // Runs the look slot alone, without the rest of the frame that the animate slot would bring
    // along.
    void look() { slot(cara::slot::apply_look, {car_}); }
    void look_option(uint8_t option) { ram.write_u8(cara::look_option, option); }
    // The plain look is not an option of its own: it follows from the kind of race, with 2
    // selecting it and 0 leaving the look options in force.
    void plain_look(bool on) { ram.write_u32(game::tracks::track_module::race_kind, on ? 2u : 0u); }

    uint32_t car_ = 0;
};

struct OptionCase {
    const char* name;
    uint8_t option;
    bool plain;
    // The type asked for goes in through key 9, and the type expected is read back from
    // loaded_type once the look has run. The two differ only where an option forces a type.
    int32_t wanted, loaded;
    uint32_t shell_key; // 2 shown, 3 hidden
};

// All rows run on the same car, so the order matters: option 7 follows the row that hid the shell
// and thereby also shows that the shell comes back by itself. The last row does the same for the
// plain look while option 3 is still chosen.
TEST_F(CarLook, TheLookOptionsForceTypesOrHideTheShellExceptInThePlainLook) {
    const OptionCase cases[] = {
        {"option 1 forces type 12", 1, false, 5, 12, 2},
        {"option 2 forces type 13", 2, false, 5, 13, 2},
        {"but not over type 12", 2, false, 12, 12, 2},
        {"option 3 hides the shell", 3, false, 5, 5, 3},
        {"option 7 is no option", 7, false, 5, 5, 2},
        {"the plain look ignores them", 1, true, 5, 5, 2},
        {"and shows the shell", 3, true, 5, 5, 2},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        look_option(c.option);
        plain_look(c.plain);
        set(car_, {9, static_cast<uint32_t>(c.wanted), 0});
        spy_calls().clear();
        look();
        EXPECT_EQ(car(car_).s32(field::loaded_type), c.loaded);
        const auto sets = calls(dobj_tag, cara::dobj_slot::set);
        ASSERT_FALSE(sets.empty());
        // Only the last set call is compared, so the look may make others before it. For option 3
        // the registers must be object 90, key 3, part 1 and 0.
        EXPECT_EQ(sets.back().registers(), (std::array<uint32_t, 4>{body, c.shell_key, 1, 0})) << "body part 1";
        EXPECT_EQ(cells().u8(cara_state::body_hidden_by_option), c.shell_key == 3 ? 1 : 0);
    }
}

// The same two looks run on each car: the first must send the colour to the lights exactly once,
// the second must send nothing, because the index has not changed in between.
TEST_F(CarLook, ThePaintColourIsAppliedOnceItChangesAndTheCurrentCarCopiesItForTheDebugPage) {
    const uint32_t other = create_car(0, 91, 0);
    for (const uint32_t c : {car_, other}) {
        set(c, {8, 5, 0});
        spy_calls().clear();
        slot(cara::slot::apply_look, {c});
        // A table entry is one 32-bit word, so index 5 lies at 5 x 4 = 20 bytes. Its three upper
        // bytes, 0x46, 0xCD and 0x26, are what the sliders must show further down.
        const uint32_t colour = cells().u32(cara_state::colour_table + 20); // 0x46CD2600
        const auto lit = calls(dobj_tag, cara::dobj_slot::set_light_colours);
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_EQ(lit[0].registers(), (std::array<uint32_t, 4>{car(c).u32(field::display_object), colour, colour, 0}));
        EXPECT_EQ(car(c).s32(field::colour_index), 5);
        spy_calls().clear();
        slot(cara::slot::apply_look, {c});
        EXPECT_TRUE(calls(dobj_tag, cara::dobj_slot::set_light_colours).empty()) << "unchanged: not again";
    }
    // Only the current (first) car's colour reaches the debug page's sliders.
    EXPECT_EQ((std::array{cells().s32(cara_state::edit_colour), cells().s32(cara_state::edit_colour + 4),
                          cells().s32(cara_state::edit_colour + 8)}),
              (std::array<int32_t, 3>{0x46, 0xCD, 0x26}));
    set(other, {8, 0, 0});
    // The loop gave both cars index 5, so the sliders would read the same whichever car had filled
    // them. A new index on the second car alone is needed to tell the two apart.
    slot(cara::slot::apply_look, {other});
    EXPECT_EQ(cells().s32(cara_state::edit_colour), 0x46);
}

// Options 4, 5 and 6 stretch rows 0, 1 and 2 and leave modes 1, 2 and 3 behind. The factors and
// the small whole numbers in the matrix have exact products in a float, so the elements can be
// compared for equality.
TEST_F(CarLook, TheStretchScalesOneRowOfTheBodysMatrixByItsFactorAndOtherOptionsClearIt) {
    const uint32_t matrix = alloc(64);
    put_floats(matrix, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1});
    const std::array<float, 3> factors = {1.75f, 2.25f, 0.375f};
    for (uint8_t axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        look_option(static_cast<uint8_t>(4 + axis));
        set(car_, {15, matrix, 0});
        routine(cara::cara_applyStretch_offset, {car_});
        EXPECT_EQ(cells().u8(cara_state::stretch_mode), axis + 1);
        // Part 0 carries the matrix of the body as a whole, and this is the last one recorded for
        // it.
        const auto& m = parts_.at({body, 0});
        for (uint32_t k = 0; k < 16; ++k) {
            const float original = float_at(matrix + 4 * k);
            // k / 4 is the row of element k. With axis 1, elements 4 to 7 turn from 5, 6, 7, 8
            // into 11.25, 13.5, 15.75, 18, and the row 13, 14, 15, 1 never changes.
            EXPECT_EQ(m[k], k / 4 == axis ? original * factors[axis] : original) << k;
        }
    }
    look_option(7);
    spy_calls().clear();
    routine(cara::cara_applyStretch_offset, {car_});
    EXPECT_EQ(cells().u8(cara_state::stretch_mode), 0);
    EXPECT_TRUE(calls(dobj_tag, cara::dobj_slot::set_joint_matrix).empty());
    // The plain look keeps the last mode: the frame does not stretch at all.
    look_option(5);
    // Option 5 would set mode 2, so a 3 that survives the frame shows that neither the stretch nor
    // its clearing ran.
    cells().set_u8(cara_state::stretch_mode, 3);
    plain_look(true);
    slot(cara::slot::animate, {car_});
    EXPECT_EQ(cells().u8(cara_state::stretch_mode), 3);
}

// The order of the two frames matters. The first sees a new pick and fills the working copy from
// entry 3; the second sees the same pick and carries the copy back. An edit made before the first
// frame would be overwritten by the load.
TEST_F(CarLook, TheFrameLoadsThePickedSurfaceIntoTheWorkingCopyAndWritesTheCopyBackEveryFrame) {
    // An entry is 28 bytes, seven words, so entry 3 starts 84 bytes into the table.
    const uint32_t entry = cell_address(cara_state::surfaces + 28 * 3);
    cells().set_s32(cara_state::surface_pick, 3);
    slot(cara::slot::animate, {car_});
    EXPECT_EQ(cells().s32(cara_state::surface_index), 3);
    for (uint32_t w = 0; w < 7; ++w) {
        EXPECT_EQ(cells().u32(cara_state::surface_work + 4 * w), ram.read_u32(entry + 4 * w)) << w;
    }
    cells().set_f32(cara_state::surface_work, 0.5f); // a slider's edit
    slot(cara::slot::animate, {car_});
    EXPECT_EQ(float_at(entry), 0.5f);
    // The slot hands out the address of the table entry itself, not of the working copy, so its
    // callers see an edit only after the write back.
    EXPECT_EQ(slot(cara::slot::get_surface, {3}), entry);
    EXPECT_EQ(car(car_).s16(field::prev_state), car(car_).s16(field::state));
}

// The cycling colour with MATH standing in, so its random draws are the test's.
class CarLookCycling : public CarLook {
protected:
    CarLookCycling() : CarLook({four_cc("MATH")}) {}
};

// The three components cover the top end, the bottom end and the free run in one look. A draw of
// 0.95 moves a component by 9 and one of 0.75 by 7, which fits ten times the draw with the
// fraction dropped; the sign comes from the step.
TEST_F(CarLookCycling, EachCyclingComponentStepsByItsDrawAndBouncesAtItsEnds) {
    const float draws[] = {0.95f, 0.75f, 0.75f};
    size_t next = 0;
    spy_behaviours()[{four_cc("MATH"), cara::math_slot::random}] = [&](uint8_t*, trelic_context* ctx) {
        // The draws are dealt in the order of the components, and the remainder keeps the index
        // inside the array however often the routine draws.
        kit::return_single(ctx, draws[next++ % 3]);
    };
    ram.write_u8(cara::colour_cycle_option, 1);
    const int32_t start[3] = {250, 3, 100}, steps[3] = {1, -1, 1};
    for (uint32_t k = 0; k < 3; ++k) {
        car(car_).set_s32(field::cycle_colour + 4 * k, start[k]);
        car(car_).set_s32(field::cycle_step + 4 * k, steps[k]);
    }
    const int32_t index = car(car_).s32(field::colour_index);
    look();
    // 250 + 9 passes the top: 255 and down; 3 - 7 passes the bottom: 0 and up; 100 + 7.
    EXPECT_EQ((std::array{car(car_).s32(field::cycle_colour), car(car_).s32(field::cycle_colour + 4),
                          car(car_).s32(field::cycle_colour + 8)}),
              (std::array<int32_t, 3>{255, 0, 107}));
    EXPECT_EQ((std::array{car(car_).s32(field::cycle_step), car(car_).s32(field::cycle_step + 4),
                          car(car_).s32(field::cycle_step + 8)}),
              (std::array<int32_t, 3>{-1, 1, 1}));
    const auto lit = calls(dobj_tag, cara::dobj_slot::set_light_colours);
    ASSERT_EQ(lit.size(), 1u);
    // The packed colour holds the components from the top byte down: 255 is FF, 0 is 00 and 107 is
    // 6B, with the lowest byte left at zero.
    EXPECT_EQ(lit[0].word(1), 0xFF006B00u);
    EXPECT_EQ(car(car_).s32(field::colour_index), index) << "the cycling colour keeps the index";
}

} // namespace
} // namespace car_look_test
} // namespace car_test
