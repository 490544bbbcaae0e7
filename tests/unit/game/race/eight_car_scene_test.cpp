// The eight-car scene from the synthetic image: a view per player with its channels, the
// eight cars at their placements on view 0's camera, the frame's model copy and active
// switches, and the developer-menu window with its count control.
#include <gtest/gtest.h>

#include "engine_world.h"
#include "game/car/car.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/race/eight_car_scene.h"

namespace race_test {
namespace eight_car_scene_test {
namespace {

using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::SpyCall;
namespace prof = game::race::eight_car_scene;
namespace prof_state = game::race::eight_car_scene::state;
namespace cara_slot = game::car::car::slot;
namespace ufov_slot = game::dev_tools::free_camera_view::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace misc_slot = game::front_end::utility::slot;

// Runs the eight-car scene module in the engine world with its neighbours replaced by spies that
// answer prepared guest records. SetUp publishes the module handles, builds the views and cars and
// installs the answers. After that, load() sets the player count and acquires the module, whose
// entry already makes the calls that the tests read back. FMTX is published too, although it is
// not among the spies requested here.
class EightCarScene : public engine_test::EngineWorld {
protected:
    EightCarScene()
        : EngineWorld({four_cc("ufov"), four_cc("cara"), four_cc("TERR"), four_cc("UENV"), four_cc("DOBJ"),
                       four_cc("scrn"), four_cc("ggui"), four_cc("ugui"), four_cc("misc")}) {}

    void SetUp() override {
        EngineWorld::SetUp();
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("TERR"), prof::slot_words::terrain},       {four_cc("UENV"), prof::slot_words::environment},
            {four_cc("DOBJ"), prof::slot_words::display_objects}, {four_cc("FMTX"), prof::slot_words::matrices},
            {four_cc("scrn"), prof::slot_words::screen_layout},  {four_cc("ggui"), prof::slot_words::developer_menu},
            {four_cc("ugui"), prof::slot_words::gui_toolkit},    {four_cc("misc"), prof::slot_words::utility}};
        // Each handle has to be in its slot word before load(), because the scene's entry calls
        // through these words. A failed ASSERT here makes gtest skip the test body.
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        // Each view record points at its own camera, and the camera starts with a distinct
        // halfword, 30 to 33. That number is how a test tells which view a channel call was for:
        // player 1 shows up as 31.
        for (uint32_t i = 0; i < 4; ++i) {
            views_.push_back(alloc(0x40));
            cameras_.push_back(alloc(0x10));
            ram.write_u32(views_[i] + game::dev_tools::free_camera_view::record::camera, cameras_[i]);
            ram.write_u16(cameras_[i], static_cast<uint16_t>(30 + i));
        }
        // The model words start out different, 100 to 107, so that copying car 0's model over the
        // others is visible as 100 everywhere.
        for (uint32_t k = 0; k < 8; ++k) {
            cars_.push_back(alloc(0x410));
            ram.write_u32(cars_[k] + prof::car_model_word, 100 + k);
        }
        auto& behave = spy_behaviours();
        // The view is chosen by the player index in the first argument. An index past the four
        // prepared views makes at() throw.
        behave[{four_cc("ufov"), ufov_slot::create_camera}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, views_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        // Cars are handed out in call order, whatever the arguments, so cars_[k] is the k-th car
        // created. A ninth request would throw.
        behave[{four_cc("cara"), cara_slot::create_car}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cars_.at(created_++));
        };
        // These addresses are only labels to compare: the first object is 0x80500000, the second
        // 0x80500100, and no memory is allocated for them here.
        behave[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x80500000u + 0x100 * objects_++);
        };
        // The car's key and value list: the matrix it points at is kept as it was then.
        behave[{four_cc("cara"), cara_slot::set}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Word 1 is the first key of the list. The placement list starts with key 2 and has
            // its matrix pointer in word 12, while the per-frame switch starts with key 27 and
            // must not be read that way. The offsets 0x30, 0x34 and 0x38 hold the x, y and z of
            // the placement.
            if (args.word(1) == 2) {
                const uint32_t matrix = args.word(12);
                placements_.push_back({float_at(matrix + 0x30), float_at(matrix + 0x34), float_at(matrix + 0x38)});
            }
        };
    }
    // The player count must be written before the acquire, since the entry opens its views from it
    // during that call. Spy answers also have to be installed by then.
    void load(uint32_t players) {
        ram.write_u32(prof::globals::players, players);
        block_ = acquire(prof::module.tag());
        ASSERT_NE(block_, 0u);
    }
    // Turns an offset in the module's image into a guest address. It depends on block_, so it is
    // meaningful only after load().
    uint32_t cell(uint32_t offset) const { return image_of(prof::module.tag(), block_) + offset; }

    // views_ and cameras_ share an index, the player's number; cars_ is indexed by order of
    // creation.
    std::vector<uint32_t> views_, cameras_, cars_;
    std::vector<std::array<float, 3>> placements_;
    uint32_t created_ = 0, objects_ = 0, block_ = 0;
};

TEST_F(EightCarScene, TheEntryOpensAViewAPlayerAndPlacesEightCarsOnViewZerosCamera) {
    // Two players are enough to tell per-player work, done twice, from the scene's fixed eight
    // cars.
    load(2);
    const auto created = calls_to(four_cc("ufov"), ufov_slot::create_camera);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1].word(0), 1u);
    EXPECT_EQ(floats_at(created[1].word(1), 3), (std::vector<float>{1.5f, -2.0f, 0.25f}));
    const auto terrain = calls_to(four_cc("TERR"), terr_slot::set_channel_terrain);
    ASSERT_EQ(terrain.size(), 2u);
    EXPECT_EQ(terrain[1].registers()[0], 31u);
    EXPECT_EQ(terrain[1].registers()[1], 0xFFFFFFFFu);
    const auto environment = calls_to(four_cc("UENV"), uenv_slot::set_channel_env);
    ASSERT_EQ(environment.size(), 2u);
    EXPECT_EQ(environment[0].registers()[1], 8u);
    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 2u);
    // The layout's second argument points at an array of camera addresses, so offset 4 is player
    // 1's entry.
    EXPECT_EQ(ram.read_u32(layout[0].word(1) + 4), cameras_[1]);

    const auto cars = calls_to(four_cc("cara"), cara_slot::create_car);
    ASSERT_EQ(cars.size(), 8u);
    // Every car gets its own display object but the same camera, view 0's, even though a second
    // view is open. The module must also keep the cars in creation order in its table of 4-byte
    // entries.
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(cars[k].registers()[1], 0x80500000u + 0x100 * k);
        EXPECT_EQ(cars[k].registers()[2], cameras_[0]);
        EXPECT_EQ(ram.read_u32(cell(prof_state::cars + 4 * k)), cars_[k]);
    }
    ASSERT_EQ(placements_.size(), 8u);
    EXPECT_EQ(placements_[1], (std::array<float, 3>{-7.0f, 12.5f, 0.0f}));
    EXPECT_EQ(placements_[7], (std::array<float, 3>{21.0f, -12.5f, 0.0f}));
    const auto settings = calls_to(four_cc("cara"), cara_slot::set);
    // After the car, the list runs in key and value pairs: 2=1, 5=1, 6=1, 7=1, 9=0, then 15 with
    // the matrix address, then a closing 0. The comparison stops before the matrix word because
    // its address is not fixed; its contents are checked through placements_.
    EXPECT_EQ(std::vector<uint32_t>(settings[0].words.begin(), settings[0].words.begin() + 11),
              (std::vector<uint32_t>{cars_[0], 2, 1, 5, 1, 6, 1, 7, 1, 9, 0}));
    EXPECT_EQ(settings[0].word(11), 15u);
    EXPECT_EQ(settings[0].word(13), 0u);
}

TEST_F(EightCarScene, EachFrameCopiesCarZerosModelThenSwitchesTheActiveCars) {
    struct Case {
        int32_t active;
        uint32_t on;
    };
    load(1);
    // The cases cover none, some, all and more than all: a count of 12 still switches on just the
    // eight cars that exist.
    for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{8, 8}, Case{12, 8}}) {
        SCOPED_TRACE(c.active);
        ram.write_u32(cell(prof_state::active_cars), static_cast<uint32_t>(c.active));
        // Drops the calls made by the entry or by the previous case, so the counts below belong to
        // a single frame.
        engine_test::spy_calls().clear();
        call_slot(block_, prof::slot::update);
        EXPECT_EQ(calls_to(four_cc("ufov"), ufov_slot::update).size(), 1u);
        const auto switches = calls_to(four_cc("cara"), cara_slot::set);
        ASSERT_EQ(switches.size(), 8u);
        for (uint32_t k = 0; k < 8; ++k) {
            // With a count of 5, cars 0 to 4 receive key 27 with value 1 and cars 5 to 7 receive
            // 0. Cars beyond the count are switched off explicitly, not skipped.
            EXPECT_EQ(switches[k].registers(), (std::array<uint32_t, 4>{cars_[k], 27, k < c.on ? 1u : 0u, 0}));
            EXPECT_EQ(ram.read_u32(cars_[k] + prof::car_model_word), 100u);
        }
        // The update reaches all eight cars whatever the active count is.
        EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::update).size(), 8u);
    }
}

TEST_F(EightCarScene, TheWindowBindsItsControlToTheActiveCount) {
    load(1);
    // The window builder is called at its address in the image, not through a module slot.
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(prof::prof_buildMenu_offset), {});
    const auto items = calls_to(four_cc("misc"), misc_slot::add_value_item);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].word(1), cell(prof_state::count_label));
    EXPECT_EQ(items[0].word(2), 18u);
    EXPECT_FLOAT_EQ(items[0].single_word(4), 8.0f);
    // The control is given the address of the count itself, the same word the frame reads, so an
    // edit takes effect without any copying step.
    EXPECT_EQ(items[0].word(5), cell(prof_state::active_cars));
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::add_menu).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::build_debug_page).size(), 1u);
}

} // namespace
} // namespace eight_car_scene_test
} // namespace race_test
