// Moving the selected item on the synthetic image with the program's FVEC: each list's item
// moves k squared a frame along the camera's normalised axes, the stick turns a prop and L
// scales it (never below 0), the other lists keep everything but their position, and nothing
// moves without a selection, with the GUI open or in the track camera's modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "track_object_editor_frame_world.h"

namespace track_object_editor_move_test {
namespace {

using namespace track_object_editor_frame_world;
namespace button = game::dev_tools::track_object_editor::button;
namespace prop = game::dev_tools::track_object_editor::prop;

// The fixture gives the editor a camera whose axes are not unit length and a selected record whose
// contents are known. A test sets `buttons_held_` and `stick_`, runs the move routine once, and
// compares the record in RAM with what it held before.
class TrackObjectEditorMove : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        // The camera's axes at lengths 2, 0.5 and 4: the move takes their directions alone.
        const Rows axes = turned_by(0.5f, -0.75f);
        const double lengths[3] = {2.0, 0.5, 4.0};
        Matrix m{};
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t c = 0; c < 3; ++c) {
                m[4 * r + c] = static_cast<float>(axes[r][c] * lengths[r]);
                // The directions are kept without the lengths, because the expected moves are
                // built from them. If the routine used the stored row instead, the C-right move
                // would come out twice as long, since the first row has length 2.
                unit_[r][c] = axes[r][c];
            }
        }
        // This entry lies in the fourth row, outside the three axes. If it leaked into a move, the
        // positions checked below would be far off.
        m[12] = 111.0f;
        m[15] = 1.0f;
        put_matrix(editor(tedt_editor::camera_matrix), m);
    }
    /// Selects item `i` of the mode's list, its record filled with 1, 2, 3, ... as floats.
    uint32_t select(int32_t mode, uint32_t i) {
        ram.write_u32(editor(tedt_editor::mode), static_cast<uint32_t>(mode));
        ram.write_u32(editor(tedt_editor::selected), i);
        // Modes count from 1 and the lists from 0, so `mode` must name one of the item lists; a
        // mode of 0 would index before the array. The last test therefore selects with valid modes
        // and writes the others to the editor afterwards.
        const tedt::ObjectList& list = tedt::lists[mode - 1];
        const uint32_t r = record(list, i);
        // Each word gets its own non-zero value (word 0 holds 1.0, word 1 holds 2.0), so a write
        // to the wrong field shows up as a changed word. This also overwrites fields that are not
        // floats, so a test that needs a certain kind must write it after this.
        for (uint32_t w = 0; w < list.record_bytes; w += 4) {
            ram.write_u32(r + w, bits(static_cast<float>(w / 4 + 1)));
        }
        return r;
    }
    // Reads the raw bits instead of floats, so that "unchanged" means bit for bit: a 0.0 that
    // became -0.0 would still count as a change.
    std::vector<uint32_t> words(uint32_t address, uint32_t bytes) {
        std::vector<uint32_t> w;
        for (uint32_t i = 0; i < bytes; i += 4) {
            w.push_back(ram.read_u32(address + i));
        }
        return w;
    }
    Rows unit_{};
};

TEST_F(TrackObjectEditorMove, EachListsItemMovesKSquaredAlongTheCamerasAxes) {
    struct Case {
        uint32_t buttons;
        float k;                    // times the frame time
        // One factor for each camera axis: C-right is plus on the first, B plus on the second and
        // C-up plus on the third. Opposite buttons held together do not cancel here: right, B and
        // up win, so down, up and left together give {-1, 0, 1}.
        std::array<double, 3> move; // along the camera's axes, in k
    };
    const Case cases[] = {
        {button::c_right, 4.0f, {1, 0, 0}},
        {button::c_left | button::c_right, 4.0f, {1, 0, 0}}, // the later test wins
        {button::a, 4.0f, {0, -1, 0}},
        {button::a | button::b, 4.0f, {0, 1, 0}},
        {button::c_down | button::c_up | button::c_left, 4.0f, {-1, 0, 1}},
        {button::c_down | button::z, 80.0f, {0, 0, -1}},
    };
    struct List {
        int32_t mode;
        uint32_t position;
    };
    // The position's offset depends on the record type. Power-ups and letters share the pickup
    // layout, so both use the same offset.
    const List lists[] = {{tedt::mode::markers, tedt::marker::position},
                          {tedt::mode::props, prop::position},
                          {tedt::mode::power_ups, tedt::pickup::position},
                          {tedt::mode::letters, tedt::pickup::position}};
    for (const List& list : lists) {
        for (const Case& c : cases) {
            // Selecting again refills the record, so each case starts from the same position and
            // moves do not add up over the cases.
            const uint32_t r = select(list.mode, 3);
            const std::vector<float> before = floats_at(r + list.position, 3);
            buttons_held_ = c.buttons;
            routine(tedt::tedt_moveSelection_offset);

            // The frame time is part of k and the move is k squared, so a frame twice as long
            // moves the item four times as far. Holding Z raises k from 4 to 80 times the frame
            // time, which is 20 times k and 400 times the distance.
            const double k = static_cast<double>(c.k) * dt;
            const std::vector<float> after = floats_at(r + list.position, 3);
            double moved = 0.0;
            for (uint32_t i = 0; i < 3; ++i) {
                double expected = before[i];
                for (uint32_t axis = 0; axis < 3; ++axis) {
                    expected += k * k * c.move[axis] * unit_[axis][i];
                }
                // The tolerance grows with k squared once that exceeds 1, because the Z case takes
                // far larger steps than the others; below that it stays at 2e-6.
                EXPECT_NEAR(after[i], expected, 2e-6 * std::max(1.0, k * k)) << list.mode << " " << c.buttons;
                moved += (after[i] - before[i]) * (after[i] - before[i]);
            }
            // The factors are 0 or ±1, so the sum of their absolute values equals the sum of their
            // squares. Down, up and left together give 2, hence a distance of the square root of 2
            // times k squared; this holds because the axes are perpendicular.
            const double directions = std::fabs(c.move[0]) + std::fabs(c.move[1]) + std::fabs(c.move[2]);
            EXPECT_NEAR(std::sqrt(moved), std::sqrt(directions) * k * k, 1e-5) << list.mode << " " << c.buttons;
        }
    }
}

TEST_F(TrackObjectEditorMove, TheStickTurnsAPropAndLScalesItNeverBelowZero) {
    struct Case {
        uint32_t buttons;
        // Scaling is linear in k, unlike the move, and opposite buttons cancel here: left with
        // right leaves x as it was.
        std::array<float, 3> scale; // in half steps of k
    };
    const Case cases[] = {
        {button::l | button::c_left, {-1, 0, 0}},
        {button::l | button::c_right | button::b, {1, 1, 0}},
        {button::l | button::a, {0, -1, 0}},
        {button::l | button::c_up, {0, 0, 1}},
        {button::l | button::c_down, {0, 0, -1}},
        {button::l | button::c_left | button::c_right, {0, 0, 0}},
        {button::l | button::a | button::b | button::c_up | button::c_down, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t r = select(tedt::mode::props, 2);
        put_floats(r + prop::scale, {1.0f, 0.03125f, 2.0f}); // y drops below 0 in half a step
        const std::vector<uint32_t> position = words(r + prop::position, 12);
        const std::vector<uint32_t> angles = words(r + prop::angles, 12);
        buttons_held_ = c.buttons;
        // The stick is pushed fully on both axes, so the angles would change if L did not suppress
        // the turning.
        stick_[0] = 1.0f;
        stick_[1] = 1.0f;
        routine(tedt::tedt_moveSelection_offset);

        const float half = 4.0f * dt / 2.0f;
        const float from[3] = {1.0f, 0.03125f, 2.0f};
        for (uint32_t i = 0; i < 3; ++i) {
            float expected = from[i] + c.scale[i] * half;
            // This matters for the L and A case, where y starts at 0.03125 and the half step is
            // larger, so the result is exactly 0 and not a small negative scale.
            expected = expected < 0.0f ? 0.0f : expected;
            EXPECT_EQ(float_at(r + prop::scale + 4 * i), expected) << c.buttons << " " << i;
        }
        EXPECT_EQ(words(r + prop::position, 12), position) << "L scales only";
        EXPECT_EQ(words(r + prop::angles, 12), angles) << "L scales only";
    }

    // Without L the stick turns it: x adds to the first angle, y takes from the second.
    const uint32_t r = select(tedt::mode::props, 2);
    const std::vector<float> angles = floats_at(r + prop::angles, 3);
    const std::vector<uint32_t> scale = words(r + prop::scale, 12);
    buttons_held_ = button::z;
    stick_[0] = -0.5f;
    stick_[1] = 0.75f;
    routine(tedt::tedt_moveSelection_offset);
    // Z multiplies the step by 20 here too, so `half` is 40 times the frame time. The stick's
    // response is squared with its sign kept: x at -0.5 gives -0.25 and changes the first angle by
    // -10 frame times, while y at 0.75 gives 0.5625 and takes 22.5 frame times from the second.
    const float half = 20.0f * 4.0f * dt / 2.0f;
    EXPECT_EQ(float_at(r + prop::angles), wrapped(angles[0] + -0.5f * 0.5f * half));
    EXPECT_EQ(float_at(r + prop::angles + 4), wrapped(angles[1] - 0.75f * 0.75f * half));
    EXPECT_EQ(float_at(r + prop::angles + 8), angles[2]);
    EXPECT_EQ(words(r + prop::scale, 12), scale);
}

TEST_F(TrackObjectEditorMove, MarkersAndPickupsKeepAllButTheirPosition) {
    for (const int32_t mode : {tedt::mode::markers, tedt::mode::power_ups, tedt::mode::letters}) {
        // With L held, the C and B buttons must leave these records wholly untouched, since L
        // means scaling and only props scale. C-up alone must move the item.
        for (const uint32_t held : {button::l | button::c_up | button::b, button::c_up}) {
            const tedt::ObjectList& list = tedt::lists[mode - 1];
            const uint32_t r = select(mode, 0);
            const uint32_t position = mode == tedt::mode::markers ? tedt::marker::position : tedt::pickup::position;
            const std::vector<uint32_t> before = words(r, list.record_bytes);
            buttons_held_ = held;
            stick_[0] = 1.0f;
            stick_[1] = -1.0f;
            routine(tedt::tedt_moveSelection_offset);
            const std::vector<uint32_t> after = words(r, list.record_bytes);
            for (uint32_t w = 0; w < after.size(); ++w) {
                // `w` counts words while the offset is in bytes, hence the division; the three
                // position words may differ only when L is not held.
                const bool in_position = w >= position / 4 && w < position / 4 + 3;
                if (!in_position || (held & button::l) != 0) {
                    EXPECT_EQ(after[w], before[w]) << mode << " " << held << " word " << w;
                }
            }
            if ((held & button::l) == 0) {
                EXPECT_NE(after[position / 4 + 2], before[position / 4 + 2]) << mode << ": C-up moves it";
            }
        }
    }
}

TEST_F(TrackObjectEditorMove, NothingMovesWithoutASelectionWithTheGuiOpenOrOutsideTheItemModes) {
    struct Case {
        int32_t mode, selected;
        bool gui_open;
    };
    // An index of -1 means no selection. The next case has a valid selection but the GUI open, and
    // the last four have a valid index in modes that own no item list.
    const Case cases[] = {
        {tedt::mode::props, -1, false},       {tedt::mode::markers, 0, true},      {0, 0, false}, {5, 0, false},
        {tedt::mode::track_page_7, 0, false}, {tedt::mode::track_page_8, 0, false}};
    for (const Case& c : cases) {
        const uint32_t r = select(tedt::mode::props, 0);
        const std::vector<uint32_t> before = words(r, tedt::prop::bytes);
        const uint32_t m = select(tedt::mode::markers, 0);
        const std::vector<uint32_t> marker_before = words(m, tedt::marker::bytes);
        // These writes must follow both `select` calls, which store a mode and an index of their
        // own. Both a prop and a marker are watched, so a wrong choice of list would be noticed in
        // either.
        ram.write_u32(editor(tedt_editor::mode), static_cast<uint32_t>(c.mode));
        ram.write_u32(editor(tedt_editor::selected), static_cast<uint32_t>(c.selected));
        gui_open_ = c.gui_open;
        buttons_held_ = button::c_up | button::l | button::c_right;
        stick_[0] = 1.0f;
        spy_calls().clear();
        routine(tedt::tedt_moveSelection_offset);
        EXPECT_EQ(words(r, tedt::prop::bytes), before) << c.mode << " " << c.selected;
        EXPECT_EQ(words(m, tedt::marker::bytes), marker_before) << c.mode << " " << c.selected;
        // The routine must give up before it asks for the controller, not merely discard the
        // result.
        EXPECT_TRUE(calls_to(four_cc("CONT")).empty()) << "nothing is read";
    }
}

} // namespace
} // namespace track_object_editor_move_test
