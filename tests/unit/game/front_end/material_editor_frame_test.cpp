// The material editor's frame on the synthetic image, with its neighbours as spies, the
// program's FMTX and the routines of its other concerns (menu, scene bookkeeping,
// overlays, edit colour) standing in at their offsets, each logged where it is called:
// the entry's set-up in and out of car mode, shutdown's undo and frees, the update's order
// and its replay rule, and the copies' placement by the first controller.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <vector>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/utility.h"
#include "game/race/developer_menu.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_frame_test {
namespace {

namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace button = game::front_end::material_editor::button;
using Matrix = std::array<float, 16>;

constexpr uint32_t medt_tag = four_cc("medt");
// Asset type tags as the world's asset log records them: the entry test finds the font under QZFT,
// the textures under QZTX, the scene's terrain under QZTR and its environment under QZEN.
constexpr uint32_t qztx = four_cc("QZTX"), qzft = four_cc("QZFT"), qztr = four_cc("QZTR"), qzen = four_cc("QZEN");

// Fixture for the frame routines. FMTX is the program's own, so the matrices handed to the display
// objects hold real arithmetic. Four of the module's own routines are replaced at their offsets
// and logged under the module's tag, which lets one call sequence show them interleaved with the
// neighbours' calls.
class MaterialEditorFrame : public MaterialEditorWorld {
protected:
    MaterialEditorFrame() : MaterialEditorWorld({four_cc("FMTX")}) {
        // Filled in the constructor so that the list is complete before SetUp runs and before a
        // test calls load().
        module_stand_ins_ = {
            {medt_tag, medt::medt_buildMenu_offset, medt_stand_in<medt::medt_buildMenu_offset>},
            {medt_tag, medt::medt_updateScene_offset, medt_stand_in<medt::medt_updateScene_offset>},
            {medt_tag, medt::medt_drawOverlays_offset, medt_stand_in<medt::medt_drawOverlays_offset>},
            {medt_tag, medt::medt_loadEditColor_offset, medt_stand_in<medt::medt_loadEditColor_offset>}};
    }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        mark_angle_helpers();
        // Every placement a copy gets, by object.
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // Word 0 is the object, word 1 the node and word 2 the matrix's address. The matrix is
            // copied out during the call, so a buffer the module reuses for its next copy cannot
            // change a placement already recorded.
            const game::kit::Arguments args(rdram, ctx);
            EXPECT_EQ(args.word(1), 0u) << "the root node";
            placements_.emplace_back(args.word(0), matrix_at(args.word(2)));
        };
    }
    /// The calls to the spies and the stood-in routines, as (tag, slot), in order.
    static std::vector<std::pair<uint32_t, uint32_t>> order(std::initializer_list<uint32_t> tags) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& c : spy_calls()) {
            // Calls of other tags are dropped, so an expected list need not name them. A listed
            // tag is kept whatever its slot, so one extra call to that neighbour breaks the
            // comparison.
            if (std::find(tags.begin(), tags.end(), c.tag) != tags.end()) {
                out.emplace_back(c.tag, c.slot);
            }
        }
        return out;
    }
    /// The placement the copies' angles and position give copy `i`, built with FMTX.
    Matrix expected_placement(uint32_t i, bool lifted) {
        // Room for the 16 floats of a 4x4 matrix.
        const uint32_t m = alloc(64);
        auto fmtx = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
            call_slot(handle(four_cc("FMTX")), slot, words);
        };
        // Rotations do not commute, so the order is part of the expectation: yaw about z, then the
        // negated pitch about x, then roll about y. Going through the same FMTX routines gives the
        // same rounding, which is what lets the tests compare whole matrices for exact equality.
        fmtx(fmtx_slot::identity, {m});
        fmtx(fmtx_slot::rotate, {m, bits(cell_f32(medt_state::copies_yaw)), 'z'});
        fmtx(fmtx_slot::rotate, {m, bits(-cell_f32(medt_state::copies_pitch)), 'x'});
        fmtx(fmtx_slot::rotate, {m, bits(cell_f32(medt_state::copies_roll)), 'y'});
        Matrix out = matrix_at(m);
        // Elements 12 to 14 hold the translation. Each copy adds its own x and y offset, one float
        // per slot, to the shared position, while z takes only the lift. Copy 7 at position (1, 2,
        // 3) with offsets 13 and 11 and a lift of 1.625 ends at (14, 13, 4.625).
        out[12] = cell_f32(medt_state::copies_position) + cell_f32(medt_state::copy_x_offsets + 4 * i);
        out[13] = cell_f32(medt_state::copies_position + 4) + cell_f32(medt_state::copy_y_offsets + 4 * i);
        out[14] = cell_f32(medt_state::copies_position + 8) + (lifted ? cell_f32(medt_state::dynamics_lift) : 0.0f);
        return out;
    }
    // Fills the object slots from slot 0 on. Slots past the end of the list keep what they held,
    // so a test that depends on all eight has to pass eight values.
    void put_copies(std::initializer_list<uint32_t> objects) {
        uint32_t i = 0;
        for (const uint32_t object : objects) {
            ram.write_u32(cell(medt_state::copy_objects + 4 * i++), object);
        }
    }
    // Writes six consecutive floats from the yaw's cell, which relies on yaw, pitch, roll, x, y
    // and z lying next to each other in the module's state.
    void put_copies_pose(float yaw, float pitch, float roll, float x, float y, float z) {
        put_floats(cell(medt_state::copies_yaw), {yaw, pitch, roll, x, y, z});
    }

    // The placements in call order, as (object, matrix). They pile up over updates, so a test that
    // counts them clears the list before each update.
    std::vector<std::pair<uint32_t, Matrix>> placements_;
};

TEST_F(MaterialEditorFrame, TheEntrySetsUpTheStateShowsTheRigAndPutsTheGuiInTheOverlayMode) {
    load();
    // The module's block is a table of one word per slot, each the address of a routine: the
    // image's base plus the export's offset.
    for (uint32_t slot = 0; slot < medt::slot::count; ++slot) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + medt::exports[slot]);
    }
    // The loop above compares with the header's own table; this pins one entry to a literal, so
    // that a change made to the table alone is noticed.
    EXPECT_EQ(ram.read_u32(block_ + 4 * medt::slot::draw), image() + 0x78Cu);

    // The start-up state: the choices empty, the free camera, the first colour target.
    EXPECT_EQ(cell_s32(medt_state::model), -1);
    EXPECT_EQ(cell_s32(medt_state::selected_texture), -1);
    EXPECT_EQ(cell_s32(medt_state::terrain), -1);
    EXPECT_EQ(cell_s32(medt_state::environment), -1);
    EXPECT_EQ(cell_s32(medt_state::colour_target), -3);
    EXPECT_EQ(cell_s32(medt_state::colour_target_choice), -1);
    EXPECT_EQ(cell_s32(medt_state::camera_mode), 1);
    EXPECT_EQ(ram.read_u8(cell(medt_state::target_label)), 0);
    EXPECT_EQ(floats_at(cell(medt_state::edit_colour), 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(cell_f32(medt_state::search_low), -8000.0f);
    EXPECT_EQ(cell_f32(medt_state::search_high), 8000.0f);
    // Copy 0 has its display object, the other seven none.
    EXPECT_EQ(ram.read_u32(cell(medt_state::copy_objects)), first_object);
    for (uint32_t i = 1; i < medt_state::copy_count; ++i) {
        EXPECT_EQ(ram.read_u32(cell(medt_state::copy_objects + 4 * i)), medt::no_object) << "copy " << i;
    }
    // The module keeps its neighbours' handles in its own state. The car module's cell stays 0
    // here, and the neighbour itself was never brought in.
    EXPECT_EQ(ram.read_u32(cell(medt_state::vertex_attributes)), get(four_cc("VATR")));
    EXPECT_EQ(ram.read_u32(cell(medt_state::display_list_editing)), get(four_cc("dled")));
    EXPECT_EQ(ram.read_u32(cell(medt_state::car_module)), 0u);
    EXPECT_EQ(get(four_cc("cara")), 0u) << "no car module out of car mode";
    EXPECT_TRUE(calls_to(four_cc("cara")).empty());

    // A font and six textures for good; the scene's terrain and environment let go.
    const std::vector<AssetCall> acquired = {{qzft, 3},   {qztx, 438}, {qztx, 434}, {qztx, 29},
                                             {qztx, 421}, {qztx, 424}, {qztx, 420}};
    // Comparing whole vectors checks the order and the number as well as the ids, so a repeated or
    // additional acquire or release fails too.
    EXPECT_EQ(medt_assets().acquired, acquired);
    EXPECT_EQ(medt_assets().released, (std::vector<AssetCall>{{qztr, scene_terrain}, {qzen, scene_environment}}));

    // The entry's full sequence for these tags. The graphics sync comes before the rest, one
    // display object is allocated for copy 0, the layout is set before the menu is built, and the
    // GUI is made visible only once the menu exists.
    EXPECT_EQ(order({four_cc("GMGR"), four_cc("DOBJ"), four_cc("scrn"), four_cc("ggui"), medt_tag}),
              (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("GMGR"), gmgr_slot::sync},
                                                          {medt_tag, medt::medt_loadEditColor_offset},
                                                          {four_cc("DOBJ"), dobj_slot::alloc},
                                                          {four_cc("ggui"), ggui_slot::set_tuning_callback},
                                                          {four_cc("scrn"), scrn_slot::set_layout},
                                                          {medt_tag, medt::medt_buildMenu_offset},
                                                          {four_cc("ggui"), ggui_slot::set_menu_visible}}));
    const SpyCall tuning = calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback).at(0);
    // The callback is the address of the same menu builder that the entry also runs directly,
    // relocated to where the image was loaded.
    EXPECT_EQ(tuning.word(0), image() + medt::medt_buildMenu_offset);
    const SpyCall layout = calls_to(four_cc("scrn"), scrn_slot::set_layout).at(0);
    // The layout call gets 1 and the address of the rig's cell. That cell's first word is the
    // camera, so the rig can be passed as a camera list.
    EXPECT_EQ(layout.word(0), 1u);
    EXPECT_EQ(layout.word(1), cell(medt_state::camera_rig));
    EXPECT_EQ(ram.read_u32(cell(medt_state::camera_rig)), camera_) << "the rig is a list of its one camera";
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_menu_visible).at(0).word(0), 1u);
    EXPECT_EQ(ram.read_u32(gui_record_ + game::race::developer_menu::menu_record::mode), 2u);
}

TEST_F(MaterialEditorFrame, InCarModeTheOrbitCameraStaysAndACarSitsOnCopy0) {
    load(true);
    EXPECT_EQ(cell_s32(medt_state::camera_mode), 0) << "the orbit camera of its load";
    EXPECT_EQ(ram.read_u32(cell(medt_state::car_module)), get(four_cc("cara")));
    ASSERT_NE(get(four_cc("cara")), 0u);
    const std::vector<SpyCall> created = calls_to(four_cc("cara"), cara_slot::create_car);
    ASSERT_EQ(created.size(), 1u);
    // The fourth register is filled in from the call itself and so matches whatever it holds. The
    // first three are what is checked: 0, copy 0's display object and the camera.
    EXPECT_EQ(created[0].registers(), (std::array<uint32_t, 4>{0, first_object, camera_, created[0].word(3)}));
    EXPECT_EQ(ram.read_u32(cell(medt_state::car)), car_);
    const std::vector<SpyCall> set = calls_to(four_cc("cara"), cara_slot::set);
    ASSERT_EQ(set.size(), 1u);
    // The words after the car are key and value pairs: 2, 5, 6 and 7 are set to 1 and 9 to 0. The
    // last 0 closes the list, which makes 1 + 5 * 2 + 1 = 12 words.
    const std::vector<uint32_t> pairs(set[0].words.begin(), set[0].words.begin() + 12);
    EXPECT_EQ(pairs, (std::vector<uint32_t>{car_, 2, 1, 5, 1, 6, 1, 7, 1, 9, 0, 0}));
}

TEST_F(MaterialEditorFrame, WithNoDisplayObjectFreeCopy0StaysEmptyAndNoCarIsMade) {
    // Has to be set before load(), because the entry itself asks for copy 0's object.
    objects_left_ = 0;
    load(true);
    EXPECT_EQ(ram.read_u32(cell(medt_state::copy_objects)), medt::no_object);
    EXPECT_TRUE(calls_to(four_cc("cara"), cara_slot::create_car).empty());
    EXPECT_EQ(ram.read_u32(cell(medt_state::car)), 0u);
}

TEST_F(MaterialEditorFrame, TheCameraRigStartsWithItsValuesFromTheImage) {
    load();
    const std::vector<SpyCall> values = calls_to(four_cc("camm"), camm_slot::set_attributes);
    ASSERT_EQ(values.size(), 1u);
    const SpyCall& v = values[0];
    // Keys 9, 6 and 7, each with a double in an aligned pair of words.
    EXPECT_EQ(v.word(0), camera_);
    // The camera and key 9 fill words 0 and 1, so the first double is aligned at word 2 at once.
    // Key 6 in word 4 leaves word 5 as padding before its double at word 6, and key 7 in word 8
    // does the same with word 9. The 0 in word 12 ends the list.
    EXPECT_EQ(v.word(1), 9u);
    EXPECT_EQ(double_at(v, 2), 9.125);
    EXPECT_EQ(v.word(4), 6u);
    EXPECT_EQ(double_at(v, 6), 1.0);
    EXPECT_EQ(v.word(8), 7u);
    EXPECT_EQ(double_at(v, 10), 7.375);
    EXPECT_EQ(v.word(12), 0u);
    const uint32_t rig = cell(medt_state::camera_rig);
    // Compared with the wrapped zero instead of a plain 0, since the yaw goes through the angle
    // helper even when it starts at zero.
    EXPECT_EQ(float_at(rig + medt_rig::orbit_yaw), wrapped(0.0f));
    EXPECT_EQ(float_at(rig + medt_rig::orbit_pitch), 0.3125f * 0.5f) << "the image's pitch, folded once";
    EXPECT_EQ(float_at(rig + medt_rig::orbit_distance), 10.0f);
    EXPECT_EQ(floats_at(rig + medt_rig::pivot, 6), (std::vector<float>(6, 0.0f)));
    // The first camera update (the orbit's, before the state chose the free camera) placed
    // the camera once already.
    EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::set_view_matrix).size(), 1u);
}

TEST_F(MaterialEditorFrame, ShutdownGivesTheEditedTextureItsOwnWordsBackThenFreesEveryCopyAndTheCamera) {
    load();
    // The two words kept for the edited texture, its own image and its own list. A 0 in either
    // means that there is nothing to give back for that word.
    struct Case {
        uint32_t image, list;
    };
    // The module is loaded once and shutdown runs on it three times, so each pass sets up its
    // texture, its edit record and its copies again. The cases are both words kept, only the list
    // kept and only the image kept.
    for (const Case& c : {Case{0x80345670u, 0x80345800u}, Case{0, 0x80345800u}, Case{0x80345670u, 0}}) {
        const uint32_t texture = zeroed(0x40);
        ram.write_u32(texture + 0x0, 0x80399990u); // its list now, through the editor's blocks
        ram.write_u32(texture + 0xC, 0x80398880u); // the scratch image
        const uint32_t edit = cell(medt_state::texture_edit);
        // The edit record starts with the texture's address; the kept image is at 0x30 and the
        // kept list at 0x34. In the texture, the list is at 0x0 and the image at 0xC.
        ram.write_u32(edit, texture);
        ram.write_u32(edit + 0x30, c.image);
        ram.write_u32(edit + 0x34, c.list);
        // Copies added and then hidden keep their objects: every one is freed.
        put_copies({40, 0xFFFF, 45, 46, 0xFFFF, 48, 0xFFFF, 0});
        ram.write_u32(cell(medt_state::copies_shown), 1);
        spy_calls().clear();
        medt_call(medt::slot::shutdown);

        const std::vector<SpyCall> images = calls_to(four_cc("dled"), dled_slot::set_texture_image);
        // The display list is patched only when an image was kept, and the call gets the kept
        // list, not the one the texture holds at that moment. With no list kept the call is still
        // made, with 0.
        ASSERT_EQ(images.size(), c.image != 0 ? 1u : 0u);
        if (c.image != 0) {
            EXPECT_EQ(images[0].word(0), c.list);
            EXPECT_EQ(images[0].word(1), c.image);
        }
        // Each word is restored on its own: with image 0 the texture keeps 0x80398880 but gets its
        // list back, and with list 0 it is the other way round.
        EXPECT_EQ(ram.read_u32(texture + 0xC), c.image != 0 ? c.image : 0x80398880u);
        EXPECT_EQ(ram.read_u32(texture + 0x0), c.list != 0 ? c.list : 0x80399990u);
        // Both kept words are cleared in every case, so nothing is left over for a later shutdown
        // to give back.
        EXPECT_EQ(ram.read_u32(edit + 0x30), 0u);
        EXPECT_EQ(ram.read_u32(edit + 0x34), 0u);
        std::vector<uint32_t> freed;
        for (const SpyCall& f : calls_to(four_cc("DOBJ"), dobj_slot::free)) {
            freed.push_back(f.word(0));
        }
        EXPECT_EQ(freed, (std::vector<uint32_t>{40, 45, 46, 48, 0}));
        // The camera goes last, after the display list has been patched and the objects freed.
        EXPECT_EQ(order({four_cc("dled"), four_cc("DOBJ"), four_cc("camm")}).back(),
                  std::make_pair(four_cc("camm"), camm_slot::destroy));
        EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::destroy).at(0).word(0), camera_);
    }
}

TEST_F(MaterialEditorFrame, ShutdownWithNoTextureEditedTouchesNoTexture) {
    load();
    // A kept image without an edited texture: if shutdown looked at this word alone, it would call
    // the display list module. That the word is still there afterwards shows the whole restore was
    // passed over.
    ram.write_u32(cell(medt_state::texture_edit + 0x30), 0x80345670u);
    spy_calls().clear();
    medt_call(medt::slot::shutdown);
    EXPECT_TRUE(calls_to(four_cc("dled")).empty());
    EXPECT_EQ(ram.read_u32(cell(medt_state::texture_edit + 0x30)), 0x80345670u);
}

TEST_F(MaterialEditorFrame, UpdatePlacesTheCopiesMovesTheCameraThenKeepsTheSceneAndAReplayLeavesOnlyTheScene) {
    load();
    put_copies_pose(0.75f, -0.5f, 0.25f, 1.0f, 2.0f, 3.0f);
    spy_calls().clear();
    medt_call(medt::slot::update);
    const auto seen = order({four_cc("DOBJ"), four_cc("camm"), medt_tag});
    // One placement only, since after load() copy 0 is the one slot with an object.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("DOBJ"), dobj_slot::set_joint_matrix},
                                                                {four_cc("camm"), camm_slot::set_view_matrix},
                                                                {medt_tag, medt::medt_updateScene_offset}}));
    // The copies' yaw and pitch are kept by the update itself, unchanged because R is not held.
    EXPECT_EQ(cell_f32(medt_state::kept_yaw), 0.75f);
    EXPECT_EQ(cell_f32(medt_state::kept_pitch), -0.5f);
    EXPECT_EQ(cell_f32(medt_state::kept_zero), 0.0f);

    ram.write_u16(medt_globals::replay, 1);
    // Input that would move the copies if it were read. The pose is all zeros, so the smallest
    // step would show, and CONT is among the tags below to prove that the controller is not even
    // asked.
    buttons_ = button::r | button::b;
    stick_[0] = 1.0f;
    put_copies_pose(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    spy_calls().clear();
    medt_call(medt::slot::update);
    EXPECT_EQ(order({four_cc("DOBJ"), four_cc("camm"), four_cc("CONT"), medt_tag}),
              (std::vector<std::pair<uint32_t, uint32_t>>{{medt_tag, medt::medt_updateScene_offset}}));
    EXPECT_EQ(floats_at(cell(medt_state::copies_yaw), 6), (std::vector<float>(6, 0.0f)));
}

TEST_F(MaterialEditorFrame, DrawIsTheOverlaysAloneAndTheEmptyRoutineDoesNothing) {
    load();
    spy_calls().clear();
    medt_call(medt::slot::draw);
    EXPECT_EQ(order({medt_tag}),
              (std::vector<std::pair<uint32_t, uint32_t>>{{medt_tag, medt::medt_drawOverlays_offset}}));
    // The total over all neighbours, so that a draw call reaching one of them outside the filtered
    // tag fails as well.
    EXPECT_EQ(spy_calls().size(), 1u);
    spy_calls().clear();
    routine(medt::medt_nop_offset);
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(MaterialEditorFrame, HoldingRTurnsAndMovesTheCopiesAtTheRateZAndLGive) {
    load();
    // The frame time, 1/32 of a second. As a power of two it keeps the position steps exact: 20 *
    // dt is 0.625 and 800 * dt is 25.
    const float dt = 0.03125f;
    struct Case {
        uint32_t buttons;
        float step; // before the frame time
    };
    // Of each pair the first listed wins: B before A, C-left before C-right, C-up before
    // C-down, D-right before D-left.
    const uint32_t both_of_each = button::a | button::b | button::c_left | button::c_right | button::c_up |
                                  button::c_down | button::d_left | button::d_right;
    // Z and L multiply each other: 20 alone, 40 alone and 20 * 40 = 800 together.
    for (const Case& c :
         {Case{0, 1.0f}, Case{button::z, 20.0f}, Case{button::l, 40.0f}, Case{button::z | button::l, 800.0f}}) {
        // The update changes the pose in place, so each case starts again from the same values.
        put_copies_pose(0.75f, -0.5f, 0.25f, 1.0f, 2.0f, 3.0f);
        buttons_ = button::r | both_of_each | c.buttons;
        stick_[0] = 0.5f;
        stick_[1] = -0.25f;
        medt_call(medt::slot::update);
        const float step = c.step * dt;
        // The stick acts by its square with the sign kept, times 2 and the frame time, and without
        // the Z and L factor. A stick of 0.5 takes 2 * 0.25 / 32 = 0.015625 off the yaw, giving
        // 0.734375; a stick of -0.25 adds 0.00390625 to the pitch.
        EXPECT_EQ(cell_f32(medt_state::copies_yaw), wrapped(0.75f - 2.0f * 0.5f * 0.5f * dt)) << c.buttons;
        EXPECT_EQ(cell_f32(medt_state::copies_pitch), wrapped(-0.5f - 2.0f * 0.25f * -0.25f * dt)) << c.buttons;
        EXPECT_EQ(cell_f32(medt_state::copies_roll), wrapped(0.25f + 0.0375f * step)) << c.buttons;
        EXPECT_EQ(floats_at(cell(medt_state::copies_position), 3),
                  (std::vector<float>{1.0f - step, 2.0f + step, 3.0f + step}))
            << c.buttons;
    }
    // The single buttons of each pair move the other way.
    put_copies_pose(0.0f, 0.0f, 0.25f, 1.0f, 2.0f, 3.0f);
    buttons_ = button::r | button::a | button::c_right | button::c_down | button::d_left;
    stick_[0] = stick_[1] = 0.0f;
    medt_call(medt::slot::update);
    EXPECT_EQ(floats_at(cell(medt_state::copies_position), 3), (std::vector<float>{1.0f + dt, 2.0f - dt, 3.0f - dt}));
    // The two directions of roll have different rates, 0.0375 one way and 0.0425 the other, so
    // neither expectation can be had by negating the other.
    EXPECT_EQ(cell_f32(medt_state::copies_roll), wrapped(0.25f - 0.0425f * dt));
}

TEST_F(MaterialEditorFrame, WithoutRTheControlsLeaveTheCopiesAlone) {
    load();
    put_copies_pose(0.75f, -0.5f, 0.25f, 1.0f, 2.0f, 3.0f);
    buttons_ = button::a | button::c_left | button::c_up | button::d_right | button::z;
    stick_[0] = 1.0f;
    spy_calls().clear();
    medt_call(medt::slot::update);
    EXPECT_EQ(floats_at(cell(medt_state::copies_yaw), 6), (std::vector<float>{0.75f, -0.5f, 0.25f, 1.0f, 2.0f, 3.0f}));
    // The angles are not passed through the wrap either, so without R the pose keeps its exact
    // bits.
    EXPECT_TRUE(calls_to(four_cc("misc"), misc_slot::wrap_angle).empty());
}

TEST_F(MaterialEditorFrame, EveryCopySlotInUseGetsItsPlacementHiddenOrShownAndCopy0IsKept) {
    load();
    put_copies_pose(0.75f, -0.5f, 0.25f, 1.0f, 2.0f, 3.0f);
    put_copies({40, 0xFFFF, 45, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 47});
    ram.write_u32(cell(medt_state::copies_shown), 1); // copies 2 and 7 hidden
    for (const bool lifted : {false, true}) {
        // Any non-zero word here stands for a dynamics world, and its presence alone switches the
        // lift on. The pointer's value is arbitrary.
        ram.write_u32(medt_globals::dynamics_world, lifted ? 0x80300000u : 0u);
        placements_.clear();
        medt_call(medt::slot::update);
        // Guards the indexing below, and shows that the five empty slots got no call.
        ASSERT_EQ(placements_.size(), 3u);
        const uint32_t slots[] = {0, 2, 7};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(placements_[k].first, ram.read_u32(cell(medt_state::copy_objects + 4 * slots[k])));
            EXPECT_EQ(placements_[k].second, expected_placement(slots[k], lifted)) << "copy " << slots[k];
        }
        // Copy 0's matrix is also kept in the module's state, and has to be the very one its
        // object was given.
        EXPECT_EQ(matrix_at(cell(medt_state::copy_0_matrix)), placements_[0].second);
    }
    // The uneven offsets of the image put copy 7 13.0 and 11.0 away, lifted by 1.625.
    EXPECT_EQ(placements_[2].second[12], 14.0f);
    EXPECT_EQ(placements_[2].second[13], 13.0f);
    EXPECT_EQ(placements_[2].second[14], 3.0f + 1.625f);
}

} // namespace
} // namespace material_editor_frame_test
} // namespace front_end_test
