// The material editor's scene rows on the engine world with their neighbours as spies:
// the model, environment and terrain choosers with their one reference each (the old one
// given back after the graphics task is done), the model browse, the terrain's camera
// recentring, the colour-target table, and the environment, camera and light rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/world/scene_lights.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_scene_choosers_test {
namespace {

namespace st = game::front_end::material_editor::state;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace camm_slot = game::car::camera::slot;
namespace lght_slot = game::world::scene_lights::slot;

// Calls the editor's chooser and row routines directly by module offset and compares the traces
// they leave: the row labels in titles_, the ordered strings in events(), the recorded neighbour
// calls in spy_calls() and the editor's own cells in guest memory. The fixture loads the editor,
// then marks model, environment, terrain and colour target as not chosen, so that a test starts
// with nothing held. choose() empties the three logs before it runs a routine, which makes the
// expectations after it describe that one choice. Tests that run a routine without choose() clear
// the logs they read themselves.
constexpr uint32_t qzmd = four_cc("QZMD");
constexpr uint32_t qzen = four_cc("QZEN");
constexpr uint32_t qztr = four_cc("QZTR");

/// What happened, in order: asset calls and the neighbours' calls that order them.
std::vector<std::string>& events() {
    return medt_assets().events;
}
// Takes the place of the editor's colour load and writes no colour. A colour found in
// st::edit_colour after a choice was therefore put there by other code.
void load_edit_colour(uint8_t*, trelic_context*) {
    events().push_back("load edit colour");
}
void apply_edit_colour(uint8_t*, trelic_context*) {
    events().push_back("apply edit colour");
}

// An address used as an identity: the tests store no record there and just expect to see it as the
// first word of the camm calls.
constexpr uint32_t camera_record = 0x80456000u;

class SceneChoosers : public MaterialEditorWorld {
protected:
    SceneChoosers() {
        enter_bare();
        module_stand_ins_.push_back({medt::module.tag(), medt::medt_loadEditColor_offset, load_edit_colour});
        module_stand_ins_.push_back({medt::module.tag(), medt::medt_applyEditColor_offset, apply_edit_colour});
    }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        // Five ids for each type makes 0 to 4 the positions the model row wraps within. The
        // environment test still chooses 5 and 7, and those ids reach the asset calls unwrapped.
        for (const uint32_t type : {qzmd, qzen, qztr}) {
            medt_assets().counts[type] = 5;
        }
        scene_ = scene_info_;
        load();
        // Written after load(), so these values replace whatever the start-up left in the cells.
        // -1 means nothing chosen, hence nothing to release on the first choice and no early
        // return for id 0.
        for (const uint32_t id : {st::model, st::environment, st::terrain, st::colour_target_choice}) {
            ram.write_u32(cell(id), static_cast<uint32_t>(-1));
        }
        // With -1 here a change of the edit colour is applied to nothing, which the colour-target
        // test checks at its end.
        ram.write_u32(cell(st::colour_target), static_cast<uint32_t>(-1));
        ram.write_u32(cell(st::camera_rig), camera_record);

        // Names given to sliders and labels given to buttons both land in titles_, so a test reads
        // one list whichever kind of row it drives.
        log_titles({ugui_slot::set_slider_name, ugui_slot::set_button_label});
        auto& behave = spy_behaviours();
        // Logged because the order matters: an asset the graphics task may still be reading must
        // not be released before this wait.
        behave[{four_cc("GMGR"), gmgr_slot::sync}] = [](uint8_t*, trelic_context*) { events().push_back("sync"); };
        behave[{four_cc("TANM"), tanm_slot::clear}] = [](uint8_t*, trelic_context*) { events().push_back("clear"); };
        behave[{four_cc("TANM"), tanm_slot::collect}] = [](uint8_t*, trelic_context*) {
            events().push_back("collect");
        };
        // The environment's values: for each key the floats it writes to its addresses.
        behave[{four_cc("UENV"), uenv_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The call carries a list that a zero key ends: word 0 is skipped, then comes a key
            // followed by one address per value. With 0.25 and 0.5 stored for key 3 and 1234 for
            // key 7, the words 3, a, b, 7, c, 0 write 0.25 at a, 0.5 at b and 1234 at c.
            const game::kit::Arguments args(rdram, ctx);
            int w = 1;
            for (uint32_t key = args.word(w++); key != 0; key = args.word(w++)) {
                // The stored vector's length decides how many address words are consumed, so it
                // has to match what the editor passes for that key. A key with no entry gets an
                // empty vector, and its addresses are then read as further keys.
                for (const float v : env_values_[key]) {
                    game::kit::guest_put_f32(rdram, args.word(w++), v);
                }
            }
        };
    }

    /// Browsing: the model row's button held on the second controller.
    void browse(bool on) { buttons_1_ = on ? 0x200 : 0; }
    /// Assets of `type` that do not load.
    static void missing(uint32_t type, std::initializer_list<int32_t> ids) {
        // Ids add up over a test: a second call extends the first one's set and makes nothing
        // loadable again.
        for (const int32_t id : ids) {
            medt_assets().missing.insert({type, id});
        }
    }
    // Runs a chooser as the toolkit would, with a value record showing `number`. The logs are
    // emptied first, so an empty titles_ or events() afterwards proves that this choice did
    // nothing.
    void choose(uint32_t chooser, float number) {
        titles_.clear();
        events().clear();
        spy_calls().clear();
        routine(chooser, {value_showing(number)});
    }
    // Read as signed so that the "nothing chosen" word 0xFFFFFFFF compares equal to -1.
    int32_t id(uint32_t offset) { return cell_s32(offset); }

    uint32_t scene_ = 0;
    // Floats the UENV get spy writes, by environment key. The spy looks them up at call time, so a
    // test may change them between two routines.
    std::map<uint32_t, std::vector<float>> env_values_;
};

using Events = std::vector<std::string>;

TEST_F(SceneChoosers, TheModelRowBrowsesSkipsModelsThatDoNotLoadAndKeepsOneReference) {
    // Leaves models 1 and 2 loadable out of 0 to 4, so a search from 4 has to pass the end of the
    // range and skip 0 before it succeeds.
    missing(qzmd, {0, 3, 4});
    // Two copies are shown, the first with object 7 and the second with none. Setting a model then
    // has to allocate an object for the second, and the spy below answers 9.
    ram.write_u32(cell(st::copies_shown), 2);
    ram.write_u32(cell(st::copy_objects), 7);
    ram.write_u32(cell(st::copy_objects + 4), medt::no_object);
    spy_behaviours()[{four_cc("DOBJ"), dobj_slot::alloc}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 9);
    };

    browse(true);
    // Browsing shows the number alone: the label is b4 although model 4 does not load, no asset is
    // touched and the chosen model stays -1.
    choose(medt::medt_chooseModel_offset, 4.0f);
    EXPECT_EQ(titles_, std::vector<std::string>{"b4"});
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(id(st::model), -1);

    browse(false);
    choose(medt::medt_chooseModel_offset, 4.0f);
    EXPECT_EQ(titles_, std::vector<std::string>{"m1"});
    // Candidates 4, 0 and 1 are tried in turn, and the label and cell take the one that loaded.
    // The sync comes after the successful acquire, and the second clear is followed by a collect
    // for the new model.
    EXPECT_EQ(events(),
              (Events{"clear", "acquire QZMD 4", "acquire QZMD 0", "acquire QZMD 1", "sync", "clear", "collect"}))
        << "4 wraps to 0 at the count of 5; nothing was held before";
    EXPECT_EQ(ram.read_u32(cell(st::copy_objects + 4)), 9u);
    // Both shown copies are given the model, the existing object 7 as well as the newly allocated
    // 9.
    const auto models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].registers()[0], 7u);
    EXPECT_EQ(models[1].registers()[0], 9u);
    EXPECT_EQ(models[1].registers()[1], 1u);
    const auto lights = calls_to(four_cc("DOBJ"), dobj_slot::set_light_colours);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1].registers(), (std::array<uint32_t, 4>{9u, 0x5A82B4FFu, 0xC8A06EFFu, 0x96969696u}));
    EXPECT_EQ(id(st::model), 1);

    // The new model is acquired before the old one is released, and the sync stands between the
    // two.
    choose(medt::medt_chooseModel_offset, 2.0f);
    EXPECT_EQ(events(), (Events{"clear", "acquire QZMD 2", "sync", "release QZMD 1", "clear", "collect"}));
    EXPECT_EQ(id(st::model), 2);
    // Choosing what is already held returns before even the first clear, so no second reference is
    // taken.
    choose(medt::medt_chooseModel_offset, 2.0f);
    EXPECT_TRUE(events().empty()) << "the model already loaded";

    // Together with the first call all five ids now fail, the held model 2 included. A search that
    // merely wrapped would not end here; the expected result is that model 2 stays chosen and the
    // label is not rewritten.
    missing(qzmd, {1, 2});
    choose(medt::medt_chooseModel_offset, 3.0f);
    EXPECT_EQ(id(st::model), 2) << "with nothing that loads the search ends and nothing changes";
    EXPECT_TRUE(titles_.empty());
}

TEST_F(SceneChoosers, TheEnvironmentRowTakesTheNewOneBeforeGivingBackTheOld) {
    missing(qzen, {7});
    // Records for the rows of keys 3 and 7, stored in the editor's cells so that the
    // set_slider_value calls can be told apart by their first word.
    const uint32_t fog_row = value_showing(0.0f);
    const uint32_t far_row = value_showing(0.0f);
    ram.write_u32(cell(st::env_value_3_record), fog_row);
    ram.write_u32(cell(st::env_value_7_record), far_row);
    env_values_[3] = {0.25f, 0.5f};
    env_values_[7] = {1234.0f};

    // A failed load leaves the marks of no environment: 0xFF in the scene's byte +9 and -1 in the
    // cell. The events stop after the acquire, with no colour load, sync or collect.
    choose(medt::medt_chooseEnvironment_offset, 7.0f);
    EXPECT_EQ(titles_, std::vector<std::string>{"no env 7"});
    EXPECT_EQ(ram.read_u8(scene_ + 9), 0xFFu);
    EXPECT_EQ(id(st::environment), -1);
    EXPECT_EQ(events(), (Events{"clear", "acquire QZEN 7"}));

    choose(medt::medt_chooseEnvironment_offset, 3.0f);
    EXPECT_EQ(titles_, std::vector<std::string>{"e3"});
    EXPECT_EQ(ram.read_u8(scene_ + 9), 3u);
    EXPECT_EQ(events(), (Events{"clear", "acquire QZEN 3", "load edit colour", "sync", "clear", "collect"}))
        << "the failed choice left nothing to release";
    // The words are the row's record, lowest value, highest value and current value. Key 3 was
    // given two floats, and the row takes the first, 0.25, in a range of 0 to 1.
    const auto binds = calls_to(four_cc("ugui"), ugui_slot::set_slider_value);
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].registers(), (std::array<uint32_t, 4>{fog_row, bits(0.0f), bits(1.0f), bits(0.25f)}));
    EXPECT_EQ(binds[1].registers(), (std::array<uint32_t, 4>{far_row, bits(0.1f), bits(10000.0f), bits(1234.0f)}));
    EXPECT_EQ(binds[1].word(4), 0u) << "no variable";
    const auto views = calls_to(four_cc("UENV"), uenv_slot::set_channel_env);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].word(0), 0u);
    EXPECT_EQ(views[0].word(1), 3u);
    // The camera call is a list of attribute and value ended by 0: attribute 13 receives the new
    // environment's id, 3.
    const auto camera = calls_to(four_cc("camm"), camm_slot::set_attributes);
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(camera[0].registers(), (std::array<uint32_t, 4>{camera_record, 13, 3, 0}));
    EXPECT_TRUE(calls_to(four_cc("lght")).empty()) << "no car";

    // With environment 3 held, its release comes after the acquire of 5 and after the sync.
    choose(medt::medt_chooseEnvironment_offset, 5.0f);
    EXPECT_EQ(events(),
              (Events{"clear", "acquire QZEN 5", "load edit colour", "sync", "release QZEN 3", "clear", "collect"}));
    EXPECT_EQ(id(st::environment), 5);
    choose(medt::medt_chooseEnvironment_offset, 5.0f);
    EXPECT_TRUE(events().empty()) << "the environment already loaded";
}

TEST_F(SceneChoosers, InCarModeTheEnvironmentAndTheDirectionRowsLightTheCar) {
    const uint32_t car = alloc(0x460);
    // This word is expected back as the second word of set_light. The 6 that indexes env_values_
    // below is a separate number, an environment key.
    ram.write_u32(car + 0x248, 6);
    ram.write_u32(cell(st::car), car);
    ram.write_u32(cell(st::colour_target), 8);
    env_values_[6] = {0.5f, -0.25f, 0.75f};
    env_values_[8] = {0.125f, 0.375f, 0.625f};
    env_values_[9] = {1.0f, 0.5f, 0.25f};

    choose(medt::medt_chooseEnvironment_offset, 2.0f);
    EXPECT_EQ(floats_at(cell(st::light_direction), 3), (std::vector<float>{0.5f, -0.25f, 0.75f}));
    EXPECT_EQ(floats_at(cell(st::edit_colour), 3), (std::vector<float>{0.125f, 0.375f, 0.625f}))
        << "the colour of target 8 read from the new environment";
    // Doubles sit on even words, so a group's odd word after its key is skipped. Key 1 is at word
    // 2 with the direction at 4, 6 and 8; key 2 is at word 10 with environment key 9's values from
    // word 12; key 3 follows at word 18.
    const auto set = calls_to(four_cc("lght"), lght_slot::set_light);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].word(0), scene_ + 0x28);
    EXPECT_EQ(set[0].word(1), 6u);
    EXPECT_EQ(set[0].word(2), 1u);
    EXPECT_EQ(double_at(set[0], 4), 0.5);
    EXPECT_EQ(double_at(set[0], 6), -0.25);
    EXPECT_EQ(double_at(set[0], 8), 0.75);
    EXPECT_EQ(set[0].word(10), 2u);
    EXPECT_EQ(double_at(set[0], 12), 1.0);
    EXPECT_EQ(double_at(set[0], 16), 0.25);
    EXPECT_EQ(set[0].word(18), 3u) << "the log keeps no more words";

    // The direction row sends the cells as they stand and just the key 1 group: word 10, which
    // held key 2 above, is now the 0 that ends the list.
    put_floats(cell(st::light_direction), {0.0f, 1.0f, -1.0f});
    spy_calls().clear();
    routine(medt::medt_applyLightDirection_offset, {0});
    const auto direction = calls_to(four_cc("lght"), lght_slot::set_light);
    ASSERT_EQ(direction.size(), 1u);
    EXPECT_EQ(direction[0].word(2), 1u);
    EXPECT_EQ(double_at(direction[0], 6), 1.0);
    EXPECT_EQ(double_at(direction[0], 8), -1.0);
    EXPECT_EQ(direction[0].word(10), 0u);

    // A zero car cell is what "outside car mode" means to this routine, and it then sends no light
    // at all.
    ram.write_u32(cell(st::car), 0);
    spy_calls().clear();
    routine(medt::medt_applyLightDirection_offset, {0});
    EXPECT_TRUE(calls_to(four_cc("lght")).empty()) << "outside car mode";
}

TEST_F(SceneChoosers, TheTerrainRowGivesBackTheOldFirstAndRecentresACameraOutsideTheBox) {
    // Lowest corner first, then highest: x and y run from -100 to 100, z from 0 to 20.
    const uint32_t box = alloc(24);
    put_floats(box, {-100.0f, -100.0f, 0.0f, 100.0f, 100.0f, 20.0f});
    missing(qztr, {4});
    spy_behaviours()[{four_cc("TERR"), terr_slot::get_terrain}] = [box](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, box);
    };
    struct Case {
        float chosen;
        std::vector<float> camera;
        std::vector<float> after;
    };
    // Inside the box the camera stays put. With z 30 above the top of 20, or x -100.5 beyond -100,
    // all three coordinates are replaced: x and y by the box's centre 0, z by 15, above the middle
    // height of 10. The choices 1, 2, 1 differ from one to the next, so no pass is skipped as
    // already chosen.
    const Case cases[] = {{1.0f, {0.0f, -10.0f, 5.0f}, {0.0f, -10.0f, 5.0f}},
                          {2.0f, {0.0f, -10.0f, 30.0f}, {0.0f, 0.0f, 15.0f}},
                          {1.0f, {-100.5f, 0.0f, 10.0f}, {0.0f, 0.0f, 15.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        put_floats(cell(st::rig_position), {c.camera[0], c.camera[1], c.camera[2]});
        choose(medt::medt_chooseTerrain_offset, c.chosen);
        EXPECT_EQ(floats_at(cell(st::rig_position), 3), c.after);
        EXPECT_EQ(ram.read_u8(scene_ + 8), static_cast<uint8_t>(c.chosen));
        EXPECT_EQ(titles_, std::vector<std::string>{"g" + std::to_string(static_cast<int>(c.chosen))});
    }
    // The log of the last pass. Unlike the model and environment rows, this one syncs and releases
    // the old terrain before it acquires the new one.
    EXPECT_EQ(events(), (Events{"clear", "sync", "release QZTR 2", "acquire QZTR 1", "clear", "collect"}));

    // The old terrain is already gone when the new one fails to load, so there is nothing to fall
    // back on: the cell becomes -1 and the scene's byte 0xFF.
    choose(medt::medt_chooseTerrain_offset, 4.0f);
    EXPECT_EQ(events(), (Events{"clear", "sync", "release QZTR 1", "acquire QZTR 4"}));
    EXPECT_EQ(ram.read_u8(scene_ + 8), 0xFFu);
    EXPECT_EQ(id(st::terrain), -1);
    EXPECT_TRUE(titles_.empty()) << "the row keeps its label";
}

TEST_F(SceneChoosers, TheColourTargetChooserFollowsItsTable) {
    struct Case {
        float chosen;
        int32_t target;
        const char* label;
    };
    // Position and target are unrelated numbers: position 3 selects target 8 and position 7
    // selects -4. Positions 10 and -1 both give target -1, "none". Neighbouring entries differ in
    // position, so none is taken for a repeated choice.
    const Case cases[] = {{0, -3, "light b"}, {1, -2, "vertices"}, {2, 1, "key one"},  {3, 8, "key eight"},
                          {4, 9, "key nine"}, {5, 5, "key five"},  {6, 4, "key four"}, {7, -4, "light a"},
                          {8, 10, "key ten"}, {9, -5, "light c"},  {10, -1, "none"},   {-1, -1, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        choose(medt::medt_chooseColorTarget_offset, c.chosen);
        EXPECT_EQ(id(st::colour_target), c.target);
        // The label is kept in the editor's own string cell as well as being shown on the row.
        EXPECT_EQ(ram.read_string(cell(st::target_label)), c.label);
        EXPECT_EQ(titles_, std::vector<std::string>{c.label});
        EXPECT_EQ(events(), Events{"load edit colour"});
        EXPECT_EQ(id(st::colour_target_choice), static_cast<int32_t>(c.chosen));
    }
    // Changes the target without the chooser knowing. Position -1 is still recorded from the last
    // case, so a chooser that ran again would put -1 back; the 4 that remains proves the early
    // return.
    ram.write_u32(cell(st::colour_target), 4);
    choose(medt::medt_chooseColorTarget_offset, -1.0f);
    EXPECT_EQ(id(st::colour_target), 4) << "the position already chosen does nothing";

    choose(medt::medt_editColorChanged_offset, 0.0f);
    EXPECT_EQ(events(), Events{"apply edit colour"});
    ram.write_u32(cell(st::colour_target), static_cast<uint32_t>(-1));
    choose(medt::medt_editColorChanged_offset, 0.0f);
    EXPECT_TRUE(events().empty()) << "no target";
}

TEST_F(SceneChoosers, TheEnvironmentRowsPassTheirValuesOn) {
    // Without an environment the key-2 button and the key-3 row change nothing.
    routine(medt::medt_toggleEnvKey2_offset, {0});
    // The environment cell is still -1 from SetUp(), so neither a read nor a write may reach UENV.
    routine(medt::medt_applyEnvKey3_offset, {value_showing(0.5f)});
    EXPECT_TRUE(calls_to(four_cc("UENV")).empty());

    ram.write_u32(cell(st::environment), 4);
    struct Case {
        float first;
        double set;
        const char* title;
    };
    // The toggle goes by the first value: zero turns to 0.4375 with "fog on", and 0.3 turns to 0
    // with "fog off". Negative zero counts as zero, so the test has to be a float comparison and
    // not one of bits.
    const Case cases[] = {{0.0f, 0.4375, "fog on"}, {-0.0f, 0.4375, "fog on"}, {0.3f, 0.0, "fog off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        env_values_[2] = {c.first, 0.8125f};
        titles_.clear();
        spy_calls().clear();
        // The argument stands for the button's record and is just handed on to the label call, so
        // no memory is prepared behind it.
        routine(medt::medt_toggleEnvKey2_offset, {0x80470000u});
        EXPECT_EQ(titles_, std::vector<std::string>{c.title});
        EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::set_button_label).at(0).word(0), 0x80470000u);
        const auto set = calls_to(four_cc("UENV"), uenv_slot::set);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].word(0), 4u);
        EXPECT_EQ(set[0].word(1), 2u);
        EXPECT_EQ(double_at(set[0], 2), c.set);
        EXPECT_EQ(double_at(set[0], 4), 0.8125) << "the second value goes back unchanged";
        EXPECT_EQ(set[0].word(6), 0u);
    }

    spy_calls().clear();
    // The row supplies the first value. The second is 1.0, although this test gives the spy no
    // values for key 3.
    routine(medt::medt_applyEnvKey3_offset, {value_showing(0.625f)});
    const auto key3 = calls_to(four_cc("UENV"), uenv_slot::set);
    ASSERT_EQ(key3.size(), 1u);
    EXPECT_EQ(key3[0].word(1), 3u);
    EXPECT_EQ(double_at(key3[0], 2), 0.625);
    EXPECT_EQ(double_at(key3[0], 4), 1.0);

    // The key-7 row goes to the environment and the camera, with or without an environment.
    ram.write_u32(cell(st::environment), static_cast<uint32_t>(-1));
    spy_calls().clear();
    routine(medt::medt_applyKey7_offset, {value_showing(2500.0f)});
    const auto key7 = calls_to(four_cc("UENV"), uenv_slot::set);
    ASSERT_EQ(key7.size(), 1u);
    // The "no environment" id is passed on as it is, unlike in the key-2 and key-3 rows, which
    // stop before the call.
    EXPECT_EQ(key7[0].word(0), 0xFFFFFFFFu);
    EXPECT_EQ(key7[0].word(1), 7u);
    EXPECT_EQ(double_at(key7[0], 2), 2500.0);
    // The camera gets the same key and value in a list of its own, ended by the 0 at word 4.
    const auto camera = calls_to(four_cc("camm"), camm_slot::set_attributes);
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(camera[0].word(0), camera_record);
    EXPECT_EQ(camera[0].word(1), 7u);
    EXPECT_EQ(double_at(camera[0], 2), 2500.0);
    EXPECT_EQ(camera[0].word(4), 0u);
}

} // namespace
} // namespace material_editor_scene_choosers_test
} // namespace front_end_test
