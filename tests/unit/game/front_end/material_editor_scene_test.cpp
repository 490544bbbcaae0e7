// The material editor's per-frame bookkeeping from the synthetic image (its scroll factor,
// texture-offset codes and combiner constants) with spies in the places of DOBJ, GMGR,
// TSEQ, misc, cara and dled: copies hidden and shown again on the objects they had, the
// edit colour reloaded while a colour row is selected, the car's values, the image
// restore's countdown, the combiner constants, the animation copies and the sequence player.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/car/car.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/utility.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_scene_test {
namespace {

namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tseq_slot = game::engine::texture_sequences::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace cara = game::car::car;
namespace gui = game::engine::gui_toolkit;
namespace kit = game::kit;

// Writes the editor's cells, runs one update through frame() and reads back the cells and the
// neighbours' recorded calls. Most of the behaviour under test compares a wanted value with the
// one applied last, so the tests run several frames and clear the spy log between them to see what
// a frame added. The fixture's next_object_ and free_player_ steer what the allocation spies
// answer, including that nothing is free. The edit colour's load is replaced by a counter.
constexpr uint32_t dobj = four_cc("DOBJ"), gmgr = four_cc("GMGR"), tseq = four_cc("TSEQ"), misc = four_cc("misc"),
                   cara_tag = four_cc("cara"), dled = four_cc("dled");
constexpr uint32_t sequence_type = four_cc("QZTS");
// An arbitrary id: the tests just look for it in the set_model calls, so no asset of that number
// is needed.
constexpr uint32_t model_id = 77;

int& colour_loads() {
    static int loads = 0;
    return loads;
}
void load_edit_colour(uint8_t*, trelic_context*) {
    ++colour_loads();
}

// Fixture for the update routine: one copy with object 60, a model chosen, a frame time of 0.5 and
// spies that hand out further objects and a sequence player.
class MaterialEditorScene : public MaterialEditorWorld {
protected:
    MaterialEditorScene() {
        // The colour load is counted: its own tests are the edit colour's.
        enter_bare();
        // Registered in the constructor, before SetUp() loads the editor.
        module_stand_ins_.push_back({medt::module.tag(), medt::medt_loadEditColor_offset, load_edit_colour});
    }

    void SetUp() override {
        colour_loads() = 0;
        MaterialEditorWorld::SetUp();
        load();
        // These two modules are attached after load(), through the editor's own cells.
        attach(cara_tag, medt_state::car_module);
        attach(dled, medt_state::display_list_editing);
        // Empties the copies' object slots first; the next line then gives copy 0 its object. In
        // the opposite order object 60 would be lost.
        empty_copies();
        ram.write_u32(cell(medt_state::copy_objects), 60); // copy 0's object from the start-up
        ram.write_u32(cell(medt_state::model), model_id);
        // Half a second is exact in binary, so the countdowns below can be compared for equality.
        put_floats(medt::globals::frame_time, {0.5f});
        // Objects from 61 on, and one free sequence player.
        spy_behaviours()[{dobj, dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            // Counts up from 61 until a test sets next_object_ to no_object. From then on that
            // value is returned without being advanced, so later requests fail too.
            kit::return_unsigned(ctx, next_object_ == medt::no_object ? medt::no_object : next_object_++);
        };
        spy_behaviours()[{tseq, tseq_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            // Reads the member when called, so a test can change the answer between frames.
            kit::return_unsigned(ctx, free_player_);
        };
        // Drops the calls made while loading; a test's counts then start from its own first frame.
        spy_calls().clear();
    }

    // Runs the update routine by its offset in the loaded module, once per call.
    void frame() { caller().call(cell(medt::medt_updateScene_offset)); }
    // The copies' objects are consecutive words, so copy 4's is 16 bytes after copy 0's.
    uint32_t object(uint32_t copy) { return ram.read_u32(cell(medt_state::copy_objects + 4 * copy)); }
    void set_s32(uint32_t offset, int32_t value) { ram.write_u32(cell(offset), static_cast<uint32_t>(value)); }
    /// The copies' objects and models as the DOBJ calls of one frame gave them.
    std::vector<std::array<uint32_t, 2>> models_set() {
        // Collects every set_model call since the log was last cleared, in call order. A test that
        // wants a single frame has to clear the log before frame().
        std::vector<std::array<uint32_t, 2>> out;
        for (const SpyCall& c : calls_to(dobj, dobj_slot::set_model)) {
            out.push_back({c.word(0), c.word(1)});
        }
        return out;
    }

    // Follows the 60 that copy 0 holds, so an allocated object cannot be mistaken for it.
    uint32_t next_object_ = 61;
    uint32_t free_player_ = 6;
};

TEST_F(MaterialEditorScene, LoweredCopiesAreHiddenAndRaisedOnesShownAgainOnTheObjectsTheyHad) {
    ASSERT_EQ(cell_s32(medt_state::copies_shown), 1) << "the image's count";
    const uint32_t b = ram.read_u32(cell(medt_state::light_colour_b)),
                   a = ram.read_u32(cell(medt_state::light_colour_a)),
                   c = ram.read_u32(cell(medt_state::light_colour_c));
    // Copy 0 is already shown, so going from 1 to 5 concerns copies 1 to 4: four allocations, four
    // models and four sets of light colours, with no call for object 60.
    set_s32(medt_state::copies_wanted, 5);
    frame();
    EXPECT_EQ(calls_to(dobj, dobj_slot::alloc).size(), 4u);
    EXPECT_EQ((std::array<uint32_t, 5>{object(0), object(1), object(2), object(3), object(4)}),
              (std::array<uint32_t, 5>{60, 61, 62, 63, 64}));
    EXPECT_EQ(models_set(),
              (std::vector<std::array<uint32_t, 2>>{{61, model_id}, {62, model_id}, {63, model_id}, {64, model_id}}));
    const std::vector<SpyCall> lit = calls_to(dobj, dobj_slot::set_light_colours);
    ASSERT_EQ(lit.size(), 4u);
    // The colours go out in the order b, a, c, not in the order of their names.
    EXPECT_EQ(lit[0].registers(), (std::array<uint32_t, 4>{61, b, a, c}));
    EXPECT_EQ(cell_s32(medt_state::copies_shown), 5);

    // Going from 5 to 2 hides copies 2, 3 and 4 by giving their objects the model 0xFFFF. The
    // objects are not handed back, which lets the next rise do without allocating.
    set_s32(medt_state::copies_wanted, 2);
    spy_calls().clear();
    frame();
    EXPECT_EQ(models_set(), (std::vector<std::array<uint32_t, 2>>{{62, 0xFFFF}, {63, 0xFFFF}, {64, 0xFFFF}}));
    EXPECT_TRUE(calls_to(dobj, dobj_slot::alloc).empty());
    EXPECT_EQ(object(4), 64u) << "a hidden copy keeps its object";

    // The model changes while copies 2 and 3 are hidden. On their return they take the current id,
    // 78, and not the one they wore before.
    set_s32(medt_state::copies_wanted, 4);
    ram.write_u32(cell(medt_state::model), model_id + 1);
    spy_calls().clear();
    frame();
    EXPECT_TRUE(calls_to(dobj, dobj_slot::alloc).empty()) << "slots that had objects keep them";
    EXPECT_EQ(models_set(), (std::vector<std::array<uint32_t, 2>>{{62, model_id + 1}, {63, model_id + 1}}));
    EXPECT_EQ(calls_to(dobj, dobj_slot::set_light_colours).size(), 2u);

    // Shown and wanted are both 4 now, so the frame makes no DOBJ call, not even to repeat the
    // models.
    spy_calls().clear();
    frame();
    EXPECT_TRUE(calls_to(dobj).empty()) << "a count already shown changes nothing";
}

TEST_F(MaterialEditorScene, ACopyWithoutAFreeObjectStaysEmpty) {
    // Makes every allocation of this test fail.
    next_object_ = medt::no_object;
    set_s32(medt_state::copies_wanted, 3);
    frame();
    // Both missing copies ask once, and neither gets a model or colours, since there is no object
    // to name in the call.
    EXPECT_EQ(calls_to(dobj, dobj_slot::alloc).size(), 2u);
    EXPECT_EQ(object(1), medt::no_object);
    EXPECT_TRUE(calls_to(dobj, dobj_slot::set_model).empty());
    EXPECT_TRUE(calls_to(dobj, dobj_slot::set_light_colours).empty());
    // The count is taken over although the copies stayed empty, so the next frame sees nothing
    // left to change and does not ask again.
    EXPECT_EQ(cell_s32(medt_state::copies_shown), 3);
    // Of the three copies counted as shown just copy 0 has an object. The empty slots are skipped,
    // so no call carries no_object.
    set_s32(medt_state::copies_wanted, 0);
    spy_calls().clear();
    frame();
    EXPECT_EQ(models_set(), (std::vector<std::array<uint32_t, 2>>{{60, 0xFFFF}})) << "no object, nothing to hide";
}

TEST_F(MaterialEditorScene, TheEditColourIsLoadedOnceAFrameWhileAColourRowIsSelected) {
    const uint32_t items = alloc(5 * 52);
    // Five item records of 52 bytes, their addresses in consecutive cells. All start as hovered,
    // which must not count as selected.
    for (uint32_t k = 0; k < 5; ++k) {
        ram.write_u32(cell(medt_state::colour_items + 4 * k), items + 52 * k);
        ram.write_u16(items + 52 * k + gui::button::state, gui::button_state::hovered);
    }
    frame();
    EXPECT_EQ(colour_loads(), 0);
    // The last of the five, so the routine has to look through the whole list.
    ram.write_u16(items + 52 * 4 + gui::button::state, gui::button_state::selected);
    frame();
    EXPECT_EQ(colour_loads(), 1);
    // The counter is not reset between frames: 2 means one more load than before, although items 1
    // and 4 are both selected.
    ram.write_u16(items + 52 * 1 + gui::button::state, gui::button_state::selected);
    frame();
    EXPECT_EQ(colour_loads(), 2) << "two selected rows load it once";
}

TEST_F(MaterialEditorScene, TheCarGetsItsValuesAndItsTexturesScrollWithTheSpeedInCarModeOnly) {
    // Two neighbouring cells, the steering input and the speed input.
    put_floats(cell(medt_state::car_steer_input), {0.5f, 100.0f});
    put_floats(cell(medt_state::car_value_10), {3.0f, 4.0f});
    frame();
    // An input of 0.5 gives 22.5, that is 45 for a full input of 1.
    EXPECT_EQ(float_at(cell(medt_state::car_steer_angle)), 22.5f);
    EXPECT_EQ(float_at(cell(medt_state::car_speed)), 100.0f);
    EXPECT_EQ(float_at(cell(medt_state::car_speed_copy)), 100.0f);
    // The 3 and 4 written above are cleared by the frame, and that happens outside car mode too.
    EXPECT_EQ(floats_at(cell(medt_state::car_value_10), 2), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(calls_to(cara_tag).empty());
    EXPECT_TRUE(calls_to(misc).empty());

    const uint32_t car = alloc(0x460);
    // Car mode takes the car's record and the global flag; the switch between them is the value
    // expected below as the second word of set_lights.
    ram.write_u32(cell(medt_state::car), car);
    ram.write_u32(cell(medt_state::car_switch), 1);
    ram.write_u32(medt::globals::editor_car_mode, 1);
    spy_calls().clear();
    frame();
    std::vector<uint32_t> car_slots;
    for (const SpyCall& c : calls_to(cara_tag)) {
        car_slots.push_back(c.slot);
    }
    // The order is part of the check: the values and the lights are set before the car's update
    // runs.
    EXPECT_EQ(car_slots, (std::vector<uint32_t>{cara::slot::set, cara::slot::set_lights, cara::slot::update}));
    const SpyCall set = calls_to(cara_tag, cara::slot::set)[0];
    EXPECT_EQ(set.word(0), car);
    EXPECT_EQ(set.word(1), 0x0Eu);
    EXPECT_EQ(double_at(set, 2), 22.5);
    // Codes 0x11 and 0x10 are followed by the addresses of the editor's cells, while 0x0E and 0x16
    // carry a double. The double after 0x16 starts on an even word, so word 9 is skipped and 100.0
    // is read at word 10; the 0 at word 12 ends the list.
    EXPECT_EQ((std::array<uint32_t, 4>{set.word(4), set.word(5), set.word(6), set.word(7)}),
              (std::array<uint32_t, 4>{0x11, cell(medt_state::car_value_11), 0x10, cell(medt_state::car_value_10)}));
    EXPECT_EQ(set.word(8), 0x16u);
    EXPECT_EQ(double_at(set, 10), 100.0);
    EXPECT_EQ(set.word(12), 0u);
    EXPECT_EQ(calls_to(cara_tag, cara::slot::set_lights)[0].word(1), 1u);
    EXPECT_EQ(calls_to(cara_tag, cara::slot::update)[0].word(0), car);

    // The image's factor 0.0625 x (gain 1.5 x speed 100), to textures 595 and 596 by the image's codes.
    const std::vector<SpyCall> scrolls = calls_to(misc, misc_slot::set_texture_offset);
    ASSERT_EQ(scrolls.size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(scrolls[k].word(0), 595 + k);
        EXPECT_EQ(scrolls[k].word(1), cell(medt_state::texture_offset_codes + 4 * k));
        // 1.5 x 100 is 150, and 0.0625 of that is 9.375. It is passed as the bits of a single
        // float.
        EXPECT_EQ(scrolls[k].word(2), bits(9.375f));
    }
    EXPECT_EQ(ram.read_u8(scrolls[1].word(1)), 'v');

    put_floats(cell(medt_state::car_speed_input), {0.0f});
    spy_calls().clear();
    frame();
    for (const SpyCall& c : calls_to(misc, misc_slot::set_texture_offset)) {
        EXPECT_EQ(c.word(2), bits(0.0f)) << "speed 0 stops the scroll";
    }
}

TEST_F(MaterialEditorScene, TheImageIsRestoredOnTheFirstFrameItsCountdownFallsBelowZero) {
    const uint32_t edit = cell(medt_state::texture_edit);
    const uint32_t texture = alloc(0x28);
    // Zero in the two animation words means no record to copy from, so the frame deals with the
    // countdown alone.
    ram.fill(texture, 0x28, 0); // no animation records
    struct Case {
        float countdown;
        float frame_time;
        bool restored;
        float left;
    };
    // The frame time comes off first and the sign decides: 0.25 - 0.5 is below zero and restores,
    // 0.5 - 0.5 is exactly zero and does not. A countdown that starts at 0 is at rest and is not
    // counted, while one already at -1 restores in this frame.
    const Case cases[] = {
        {0.875f, 0.5f, false, 0.375f}, {0.25f, 0.5f, true, 0.0f},
        {0.5f, 0.5f, false, 0.0f}, // lands on zero: left for the next texture choice
        {0.0f, 0.5f, false, 0.0f},     {-1.0f, 0.5f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        // A restore clears the saved image and rewrites the texture's, so the whole state is set
        // up again for every case.
        ram.write_u32(edit, texture);
        ram.write_u32(texture + 0x0C, 0x80222000u);
        put_floats(edit + 0x04, {c.countdown});
        ram.write_u32(edit + 0x30, 0x80111000u);
        ram.write_u32(edit + 0x34, 0x80112000u);
        put_floats(medt::globals::frame_time, {c.frame_time});
        spy_calls().clear();
        frame();
        EXPECT_EQ(float_at(edit + 0x04), c.left);
        const std::vector<SpyCall> set = calls_to(dled, dled_slot::set_texture_image);
        if (c.restored) {
            // The call takes the word at +0x34 first and the saved image from +0x30 second. The
            // texture's record gets that image back as well, and the saved word becomes 0, so a
            // later run-out cannot restore it twice.
            ASSERT_EQ(set.size(), 1u);
            EXPECT_EQ(set[0].word(0), 0x80112000u);
            EXPECT_EQ(set[0].word(1), 0x80111000u);
            EXPECT_EQ(ram.read_u32(texture + 0x0C), 0x80111000u);
            EXPECT_EQ(ram.read_u32(edit + 0x30), 0u);
        } else {
            // The texture keeps its present image and the saved one stays in place for a later
            // frame.
            EXPECT_TRUE(set.empty());
            EXPECT_EQ(ram.read_u32(texture + 0x0C), 0x80222000u);
            EXPECT_EQ(ram.read_u32(edit + 0x30), 0x80111000u);
        }
    }
    // Run out with nothing saved: the countdown stops, nothing else changes.
    ram.write_u32(edit + 0x30, 0);
    // Below zero like the restoring cases, but the saved word is 0: the countdown is still set to
    // 0 and no image call is made.
    put_floats(edit + 0x04, {-0.25f});
    spy_calls().clear();
    frame();
    EXPECT_EQ(float_at(edit + 0x04), 0.0f);
    EXPECT_TRUE(calls_to(dled).empty());
}

TEST_F(MaterialEditorScene, TheCombinerConstantsGoToTheConvertCommandAndTheAnimationValuesToTheirCopies) {
    frame();
    // The image's K4 0.25 and K5 0.75: 63.75 and 191.25 truncated.
    ASSERT_EQ(calls_to(gmgr, gmgr_slot::set_convert).size(), 1u);
    // The two constants are words 4 and 5 of the call, the four before them are 0. They are sent
    // in a frame that has no texture chosen.
    const SpyCall convert = calls_to(gmgr, gmgr_slot::set_convert)[0];
    EXPECT_EQ((std::array<uint32_t, 6>{convert.word(0), convert.word(1), convert.word(2), convert.word(3),
                                       convert.word(4), convert.word(5)}),
              (std::array<uint32_t, 6>{0, 0, 0, 0, 63, 191}));

    const uint32_t copies = cell(medt_state::texture_edit) + 0x0C;
    // Nines mark the eight floats, so a frame that wrote even zeros there would show.
    put_floats(copies, {9, 9, 9, 9, 9, 9, 9, 9});
    frame();
    EXPECT_EQ(floats_at(copies, 8), (std::vector<float>(8, 9.0f))) << "no texture, no copies";

    const uint32_t texture = alloc(0x28), animation = alloc(0x1C);
    // The first two floats fill +0x00 and +0x04, which are not among the copied values; the four
    // that are copied differ from one another, so a swapped pair would show.
    put_floats(animation, {1.0f, 1.0f, 0.5f, -2.5f, 0.125f, 0.75f});
    ram.write_u32(texture + 0x04, animation);
    // No second record: its places in the copies are filled with 0.0 rather than left at 9.
    ram.write_u32(texture + 0x08, 0);
    ram.write_u32(cell(medt_state::texture_edit), texture);
    frame();
    // Values 1..4 of A (record words +0x10, +0x14, +0x08, +0x0C), each beside B's (none: 0.0).
    EXPECT_EQ(floats_at(copies, 8), (std::vector<float>{0.125f, 0.0f, 0.75f, 0.0f, 0.5f, 0.0f, -2.5f, 0.0f}));
}

TEST_F(MaterialEditorScene, TheSequencePlayerFollowsTheWantedSequence) {
    // Just sequence 4 has data, which makes 9 the one that does not load.
    medt_assets().data[{sequence_type, 4}] = 0x80310004u;
    struct Step {
        int32_t wanted;
        std::vector<uint32_t> slots; // the TSEQ calls of the frame
        int32_t player;
    };
    // A player is allocated when the wanted id has changed and none is held. Step 3 holds player
    // 6, so -1 just frees it. In step 5 none is held and -1 differs from the applied 9, so a
    // player is taken and given straight back.
    const Step steps[] = {
        {4, {tseq_slot::alloc, tseq_slot::start}, 6},
        {4, {}, 6}, // the same id again does nothing
        {-1, {tseq_slot::free}, -1},
        {9, {tseq_slot::alloc, tseq_slot::start, tseq_slot::free}, -1}, // a sequence that does not load
        {-1, {tseq_slot::alloc, tseq_slot::free}, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.wanted);
        set_s32(medt_state::sequence_wanted, s.wanted);
        spy_calls().clear();
        frame();
        std::vector<uint32_t> slots;
        for (const SpyCall& c : calls_to(tseq)) {
            slots.push_back(c.slot);
            // A start names the player from the allocation, 6, and the wanted sequence, even for
            // id 9, whose start is followed by a free.
            if (c.slot == tseq_slot::start) {
                EXPECT_EQ(c.word(0), 6u);
                EXPECT_EQ(c.word(1), static_cast<uint32_t>(s.wanted));
            }
            if (c.slot == tseq_slot::free) {
                EXPECT_EQ(c.word(0), 6u);
            }
        }
        EXPECT_EQ(slots, s.slots);
        EXPECT_EQ(cell_s32(medt_state::sequence_player), s.player);
        // The id counts as applied even when its sequence did not load; otherwise the failed start
        // would be repeated every frame.
        EXPECT_EQ(cell_s32(medt_state::sequence_applied), s.wanted);
    }

    // 0xFF is the answer for no free player. The last step applied -1, so asking for 4 is a change
    // and leads to one allocation attempt; the cell must then read -1, not 0xFF.
    free_player_ = 0xFF;
    set_s32(medt_state::sequence_wanted, 4);
    spy_calls().clear();
    frame();
    ASSERT_EQ(calls_to(tseq).size(), 1u) << "no free player: nothing is started";
    EXPECT_EQ(cell_s32(medt_state::sequence_player), -1);
}

} // namespace
} // namespace material_editor_scene_test
} // namespace front_end_test
