// The free-camera mode from the synthetic image (its uneven start position), its
// neighbours as spies: ufov hands out views, and the screen, GUI, toolkit, dynamics, scene
// and AI modules log what the mode asks of them. The entry gives each player a view at
// the start and lays the screen out with their cameras; the AI module comes in only with
// opponents wanted and the scene allowing it, the dynamics world only when there is one;
// each frame flies every view, runs the AI around the dynamics step and hands view 0's
// track word on; the page is one window with an unbound slider.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/ai/drivers.h"
#include "game/dev_tools/free_camera_mode.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"

namespace free_camera_mode_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace ufom = game::dev_tools::free_camera_mode;
namespace st = game::dev_tools::free_camera_mode::state;
namespace ufov = game::dev_tools::free_camera_view;
namespace aimd_slot = game::ai::drivers::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace scene_record = game::world::scene::scene_record;

constexpr uint32_t aimd = four_cc("aimd");

// Fixture order: SetUp puts the neighbours in place, a test then writes the globals it cares
// about, and load() runs the mode's entry. Globals the entry reads have to be set before load(),
// and block_ stays 0 until then.
class FreeCameraMode : public engine_test::EngineWorld {
protected:
    FreeCameraMode()
        : EngineWorld({four_cc("ufov"), four_cc("scrn"), four_cc("ggui"), four_cc("ugui"), four_cc("udyn"),
                       four_cc("scen"), aimd}) {}

    void SetUp() override {
        EngineWorld::SetUp();
        // These five tables go into the slot words here. ufov and aimd are spied too but not
        // published, because the tests check that the mode brings them in itself.
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("scrn"), ufom::slot_words::screen_layout},
                                                           {four_cc("ggui"), ufom::slot_words::developer_menu},
                                                           {four_cc("ugui"), ufom::slot_words::gui_toolkit},
                                                           {four_cc("udyn"), ufom::slot_words::dynamics},
                                                           {four_cc("scen"), ufom::slot_words::scene}};
        for (const auto& [tag, word] : published) {
            handles_[tag] = acquire(tag);
            ASSERT_NE(handles_[tag], 0u);
            ram.write_u32(word, handles_[tag]);
        }
        scene_ = zeroed(0x100);
        // This word of the scene's table holds the address of a record, not a routine, so the test
        // puts its own zeroed block there. The developer menu's state below works the same way.
        ram.write_u32(handles_[four_cc("scen")] + 4 * game::world::scene::slot::scene_record, scene_);
        menu_ = zeroed(0x100);
        ram.write_u32(handles_[four_cc("ggui")] + 4 * ggui_slot::menu_state, menu_);
        for (uint32_t i = 0; i < 4; ++i) {
            views_.push_back(zeroed(ufov::record::bytes));
            // The camera addresses are markers 0x300 apart with nothing allocated behind them; the
            // layout test only compares them.
            ram.write_u32(views_[i] + ufov::record::camera, 0x80400000u + 0x300 * i);
        }
        auto& behave = spy_behaviours();
        behave[{four_cc("ufov"), ufov::slot::create_camera}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The first argument, the player's index, picks the view. An index past the fourth
            // makes at() throw instead of handing out a wrong record.
            game::kit::return_unsigned(ctx, views_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        // The toolkit's pools: record n of each at a fixed place.
        const std::pair<uint32_t, uint32_t> pools[] = {{ugui_slot::alloc_menu_strip, ugui_slot::get_menu_strip},
                                                       {ugui_slot::alloc_menu, ugui_slot::get_menu},
                                                       {ugui_slot::alloc_button, ugui_slot::get_button},
                                                       {ugui_slot::alloc_slider, ugui_slot::get_slider}};
        for (uint32_t k = 0; k < 4; ++k) {
            const auto [alloc_slot, get_slot] = pools[k];
            // k is captured by value because the behaviour outlives this loop, while full_pool_ is
            // read at call time, so a test can fill a pool after SetUp. A pool with room answers
            // index 3.
            behave[{four_cc("ugui"), alloc_slot}] = [this, k](uint8_t*, trelic_context* ctx) {
                game::kit::return_unsigned(ctx, full_pool_ == k ? full_answer_ : 3);
            };
            behave[{four_cc("ugui"), get_slot}] = [k](uint8_t* rdram, trelic_context* ctx) {
                game::kit::return_unsigned(ctx, record_of(k, game::kit::Arguments(rdram, ctx).word(0)));
            };
        }
        ram.write_u32(ufom::globals::frame_time, bits(0.0625f));
        // Drops whatever the set-up logged, so that a test's counts begin with its own load.
        spy_calls().clear();
    }

    // Gives each pool its own 0x10000 range, so a record passed to the wrong toolkit call shows up
    // as a wrong address. Slider 3 is 0x80600000 + 0x30000 + 0x300 = 0x80630300.
    static uint32_t record_of(uint32_t pool, uint32_t index) { return 0x80600000u + 0x10000 * pool + 0x100 * index; }

    // Clears whole words, so the size should be a multiple of four: 6 bytes would clear 8.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            ram.write_u32(block + i, 0);
        }
        return block;
    }
    void load(uint32_t players) {
        // The player count has to be in place before the acquire, because the entry makes the
        // views from it and later changes are not picked up.
        ram.write_u32(ufom::globals::players, players);
        block_ = acquire(ufom::module.tag());
        ASSERT_NE(block_, 0u);
    }
    // Turns an offset in the mode's data into the guest address where this load put it. Valid only
    // after load(), and to be asked again after a reload.
    uint32_t cell(uint32_t offset) const { return image_of(ufom::module.tag(), block_) + offset; }
    /// The calls to the modules a frame or the entry orders, as "tag slot".
    std::vector<std::string> sequence() const {
        std::vector<std::string> out;
        for (const SpyCall& c : spy_calls()) {
            // Calls to the screen, GUI, toolkit and scene modules are left out, so the expected
            // sequences say nothing about where those fall.
            if (c.tag == aimd || c.tag == four_cc("udyn") || c.tag == four_cc("ufov")) {
                // Spells the tag from its most significant byte down, so a call to slot 3 of the
                // AI module reads "aimd 3".
                out.push_back(std::string{static_cast<char>(c.tag >> 24), static_cast<char>(c.tag >> 16),
                                          static_cast<char>(c.tag >> 8), static_cast<char>(c.tag)} +
                              " " + std::to_string(c.slot));
            }
        }
        return out;
    }

    std::map<uint32_t, uint32_t> handles_;
    std::vector<uint32_t> views_;
    uint32_t scene_ = 0, menu_ = 0, block_ = 0;
    // Matches none of the pools 0 to 3, so every pool has room until a test names one.
    uint32_t full_pool_ = 99;
    uint32_t full_answer_ = 0xFFFFu; // what the full pool answers
};

TEST_F(FreeCameraMode, TwoPlayersGetTwoViewsAtTheStartAndTheScreenTheirCamerasInPortOrder) {
    load(2);
    const auto created = calls_to(four_cc("ufov"), ufov::slot::create_camera);
    ASSERT_EQ(created.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(created[i].word(0), i);
        // Both views get the address of the same start position inside the mode's image, not a
        // copy per player.
        EXPECT_EQ(created[i].word(1), cell(st::start_position));
        EXPECT_EQ(ram.read_u32(cell(st::views + 4 * i)), views_[i]);
    }
    // These values are exact in binary floating point, so comparing them with == is sound.
    EXPECT_EQ(floats_at(cell(st::start_position), 3), (std::vector<float>{12.5f, -37.25f, 4.75f}));
    EXPECT_EQ(ram.read_u32(cell(st::view_count)), 2u);
    EXPECT_NE(ram.read_u32(cell(st::view_module)), 0u); // ufov, acquired
    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 2u);
    // The second argument points at an array of camera addresses, one word per player: player 0's
    // at +0 and player 1's at +4.
    EXPECT_EQ(ram.read_u32(layout[0].word(1)), 0x80400000u);
    EXPECT_EQ(ram.read_u32(layout[0].word(1) + 4), 0x80400300u);
    const auto builder = calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback);
    ASSERT_EQ(builder.size(), 1u);
    // The callback is handed over as a guest address, the image's place plus the routine's offset,
    // so it follows wherever the module was loaded.
    EXPECT_EQ(builder[0].word(0), image_of(ufom::module.tag(), block_) + ufom::ufom_buildWindow_offset);
    const auto shown = calls_to(four_cc("ggui"), ggui_slot::set_menu_visible);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].word(0), 0u);
    // No opponents, no world: neither the AI module nor the dynamics.
    EXPECT_EQ(sequence(), (std::vector<std::string>{"ufov 1", "ufov 1"}));
    EXPECT_EQ(ram.read_u32(ufom::slot_words::ai_drivers), 0u);
}

TEST_F(FreeCameraMode, TheAiModuleComesInWithOpponentsAndTheScenesLeaveAndRunsAroundTheDynamics) {
    struct Case {
        uint32_t opponents;
        uint8_t scene_allows;
        bool loaded_before;
        bool ai;
    };
    // The first three cases show that opponents and the scene's leave are both needed. The last
    // has neither, yet the AI runs because its slot word was already filled before the load.
    for (const Case& c :
         {Case{3, 1, false, true}, Case{0, 1, false, false}, Case{3, 0, false, false}, Case{0, 0, true, true}}) {
        SCOPED_TRACE(std::to_string(c.opponents) + " " + std::to_string(c.scene_allows) + " " +
                     std::to_string(c.loaded_before));
        ram.write_u32(ufom::globals::opponents, c.opponents);
        ram.write_u8(scene_ + scene_record::ai_wanted, c.scene_allows);
        const uint32_t before = c.loaded_before ? acquire(aimd) : 0;
        ram.write_u32(ufom::slot_words::ai_drivers, before);
        load(1);
        const uint32_t ai = ram.read_u32(ufom::slot_words::ai_drivers);
        EXPECT_EQ(ai != 0, c.ai);
        if (c.ai) {
            const auto start = calls_to(aimd, aimd_slot::init_drivers);
            ASSERT_EQ(start.size(), 1u);
            // The last element is compared with itself: the fourth register is not part of what
            // this call promises, and only the first three are checked.
            EXPECT_EQ(start[0].registers(),
                      (std::array<uint32_t, 4>{cell(st::start_position), 0, 0, start[0].word(3)}));
        }
        spy_calls().clear();
        call_slot(block_, ufom::slot::update);
        // With no dynamics world the two AI calls stand next to each other; the next test shows
        // what goes between them.
        const std::vector<std::string> with_ai = {"ufov 2", "aimd 3", "aimd 9"};
        const std::vector<std::string> without = {"ufov 2"};
        EXPECT_EQ(sequence(), c.ai ? with_ai : without);
        // The mode has to be released so that the next case's load runs the entry again with its
        // own globals.
        release(ufom::module.tag());
        ram.write_u32(ufom::slot_words::ai_drivers, 0);
        spy_calls().clear();
    }
}

TEST_F(FreeCameraMode, TheDynamicsWorldIsPreparedAtLoadAndSteppedEachFrameOnlyWhenThereIsOne) {
    const uint32_t world = zeroed(0x40);
    ram.write_u32(ufom::globals::opponents, 1);
    ram.write_u8(scene_ + scene_record::ai_wanted, 1);
    // Set before load() because the entry already prepares the world. The opponents and the
    // scene's leave are set as well, so that the sequences show the AI calls in their place around
    // the dynamics.
    ram.write_u32(ufom::globals::dynamics_world, world);
    load(1);
    const auto param = calls_to(four_cc("udyn"), udyn_slot::world_set_param);
    ASSERT_EQ(param.size(), 1u);
    // The 1.0 travels as its bit pattern in an integer register. The fourth register is again
    // compared with itself and so left unchecked.
    EXPECT_EQ(param[0].registers(), (std::array<uint32_t, 4>{world, 0, bits(1.0f), param[0].word(3)}));
    // At load the AI drivers start before the view is created, and the world is touched last.
    EXPECT_EQ(sequence(), (std::vector<std::string>{"aimd 1", "ufov 1", "udyn 74", "udyn 72"}));
    EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::world_prepare)[0].word(0), world);

    spy_calls().clear();
    call_slot(block_, ufom::slot::update);
    // Each frame one AI call comes before both dynamics calls and the other after them, so
    // swapping any of these fails here.
    EXPECT_EQ(sequence(), (std::vector<std::string>{"ufov 2", "aimd 3", "udyn 3", "udyn 73", "aimd 9"}));
    const auto step = calls_to(four_cc("udyn"), udyn_slot::set_time_step);
    EXPECT_EQ(step[0].word(0), 0u);
    // The step is the frame time SetUp wrote, 0.0625, passed on unchanged.
    EXPECT_EQ(step[0].word(1), bits(0.0625f));
    EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::world_step)[0].word(0), world);

    // Without a world the dynamics are left alone, at load and every frame.
    release(ufom::module.tag());
    // Opponents and the scene's leave stay set, so the AI still comes in on this load; only the
    // dynamics must fall silent.
    ram.write_u32(ufom::globals::dynamics_world, 0);
    ram.write_u32(ufom::slot_words::ai_drivers, 0);
    spy_calls().clear();
    load(1);
    call_slot(block_, ufom::slot::update);
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
}

TEST_F(FreeCameraMode, EveryFrameViewZerosTrackWordGoesToTheMainData) {
    load(3);
    // The zero case shows that a zero word is copied like any other and does not leave the old
    // value standing.
    for (const uint32_t word : {0x4048F5C3u, 0u}) {
        ram.write_u32(views_[0] + ufov::record::locator_word, word);
        // View 1 carries a different word, so taking it from the wrong view, or from the last one
        // flown, would be noticed.
        ram.write_u32(views_[1] + ufov::record::locator_word, 0x11111111u);
        // Neither expected word equals this filler, so a frame that writes nothing fails in both
        // rounds.
        ram.write_u32(ufom::globals::track_camera_value, 0xDEADBEEFu);
        spy_calls().clear();
        call_slot(block_, ufom::slot::update);
        EXPECT_EQ(ram.read_u32(ufom::globals::track_camera_value), word);
        const auto flown = calls_to(four_cc("ufov"), ufov::slot::update);
        // All three views are flown, in player order, although only view 0's word is passed on.
        ASSERT_EQ(flown.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(flown[i].word(0), views_[i]);
        }
    }
    // Players changing afterwards change nothing.
    ram.write_u32(ufom::globals::players, 1);
    spy_calls().clear();
    call_slot(block_, ufom::slot::update);
    // The view count was fixed at load: three views still fly with the player count now at 1.
    EXPECT_EQ(calls_to(four_cc("ufov"), ufov::slot::update).size(), 3u);
}

TEST_F(FreeCameraMode, ThePageIsAWindowWithAnUnboundSliderAndTheAiModulesContent) {
    ram.write_u32(ufom::globals::opponents, 2);
    ram.write_u8(scene_ + scene_record::ai_wanted, 1);
    load(1);
    // The page's builder is the callback the entry registered. The address is taken before the log
    // is cleared, then called directly in place of the developer menu.
    const uint32_t page = calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback).at(0).word(0);
    spy_calls().clear();
    game::kit::GuestCall(rdram(), &ctx_).call(page);
    // Every pool answered index 3, so the four records differ only by pool: 0x80600300,
    // 0x80610300, 0x80620300 and 0x80630300.
    const uint32_t window = record_of(0, 3), panel = record_of(1, 3), item = record_of(2, 3), slider = record_of(3, 3);
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::ensure_gui).size(), 1u);
    // The GUI has to be there before anything is allocated from it, so this must be the very first
    // call of the page.
    EXPECT_EQ(spy_calls().front().slot, ggui_slot::ensure_gui);
    const auto strip = calls_to(four_cc("ugui"), ugui_slot::add_strip);
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].word(0), menu_ + game::race::developer_menu::menu_record::top_menu);
    EXPECT_EQ(strip[0].word(1), window);
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::set_menu_strip_name).at(0).word(1), cell(st::window_title));
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::add_menu).at(0).registers()[1], panel);
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::set_button_label).at(0).word(1), cell(st::item_label));
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::add_button).at(0).word(1), item);
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::set_slider_flags).at(0).word(1), 0x11u);
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::set_slider_name).at(0).word(1), cell(st::slider_label));
    const auto range = calls_to(four_cc("ugui"), ugui_slot::set_slider_value);
    // Five words are checked, one more than the four argument registers hold, so the last one also
    // covers the argument passed on the stack.
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{range[0].word(0), range[0].word(1), range[0].word(2), range[0].word(3),
                                     range[0].word(4)}),
              (std::vector<uint32_t>{slider, bits(15.0f), bits(120.0f), bits(40.0f), 0}));
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::attach_slider).at(0).word(1), slider);
    EXPECT_TRUE(calls_to(four_cc("ugui"), ugui_slot::set_slider_callback).empty());
    const auto content = calls_to(aimd, aimd_slot::tuning_hook);
    ASSERT_EQ(content.size(), 1u);
    // The AI module adds its content to the window itself, not to the panel or the strip above it.
    EXPECT_EQ(content[0].word(0), window);

    // A full pool ends the page: the index -1 is never turned into a record.
    for (uint32_t pool = 0; pool < 4; ++pool) {
        SCOPED_TRACE(pool);
        // full_answer_ is still 0xFFFF here, which is -1 as a 16-bit index. One pool is full per
        // round and the others keep answering 3, so each round stops at a different step.
        full_pool_ = pool;
        spy_calls().clear();
        game::kit::GuestCall(rdram(), &ctx_).call(page);
        const uint32_t gets[] = {ugui_slot::get_menu_strip, ugui_slot::get_menu, ugui_slot::get_button,
                                 ugui_slot::get_slider};
        EXPECT_TRUE(calls_to(four_cc("ugui"), gets[pool]).empty());
        // The AI module's content comes after the slider, so whichever pool is full, its hook is
        // not reached.
        EXPECT_TRUE(calls_to(aimd).empty());
    }
}

TEST_F(FreeCameraMode, APoolAnsweringItsSizeWhenFullEndsThePageToo) {
    // The toolkit's full panel, item and slider pools answer their size, not -1.
    load(1);
    const uint32_t page = calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback).at(0).word(0);
    // Valid indices run from 0 to count - 1, so an answer equal to count is the first one past the
    // end. A check for -1 alone would let it through and fetch a record outside the pool.
    const std::array<std::pair<uint32_t, int32_t>, 3> full = {{{ugui_slot::get_menu, ugui::menu_pool.count},
                                                               {ugui_slot::get_button, ugui::button_pool.count},
                                                               {ugui_slot::get_slider, ugui::slider_pool.count}}};
    for (uint32_t k = 0; k < full.size(); ++k) {
        SCOPED_TRACE(k);
        // Pool 0, the strips, is not in this table, so entry k stands for pool k + 1.
        full_pool_ = k + 1;
        full_answer_ = static_cast<uint32_t>(full[k].second);
        spy_calls().clear();
        game::kit::GuestCall(rdram(), &ctx_).call(page);
        EXPECT_TRUE(calls_to(four_cc("ugui"), full[k].first).empty());
        // Attaching the slider lies beyond all three allocations, so its absence shows that the
        // page really ended and did not just skip one record.
        EXPECT_TRUE(calls_to(four_cc("ugui"), ugui_slot::attach_slider).empty());
    }
}

} // namespace
} // namespace free_camera_mode_test
