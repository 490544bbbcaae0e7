// After a race, the results through to the best-times page on lavapipe: the race module
// (from the synthetic image) runs a one-player race of three laps on the race world's
// stand-ins, and when the finish message has run out it starts the program's results
// module; the computer drivers' stand-in hands it the player's time off the race clock, a
// new best time. The name is typed on a pad the test scripts: the runtime's controller
// entry points answer from it, the program's CONT polls them and the program's replay
// module copies them into the pad records the name entry reads. START ends the entry and
// the best-times page is drawn the frame after: the program's menu, FONT and sprite
// module write its texts into a display list that the renderer draws, with the validation
// layer, into a 320 x 240 picture written back into emulated RAM, where the new name and
// its time are found in the page's new-record colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../engine/ui/controller_world.h"
#include "game/ai/drivers.h"
#include "game/car/replay.h"
#include "game/engine/ui/controller.h"
#include "game/race/results.h"
#include "race_module_world.h"
#include "menu_picture.h"

namespace race_test {
namespace results_after_race_device_test {
namespace {

namespace mp = menu_picture;
using mp::gold;
using mp::grey;
namespace cw = engine_test::controller_world;
namespace resu = game::race::results;
namespace resu_state = game::race::results::state;
namespace resu_globals = game::race::results::globals;
namespace resu_words = game::race::results::slot_words;
namespace rs = game::race::results::results_state;
namespace cont = game::engine::controller;

constexpr float frame_seconds = 1.0f / 30.0f;
constexpr int laps = 3;
constexpr float lap_length = 100.0f;
constexpr float finish_message_seconds = 4.0f;
/// The best times before the race: their texts draw no '0', which would fall on the names.
constexpr float old_best_times[] = {71.25f, 72.75f, 73.25f, 74.75f, 75.25f};
constexpr int32_t page_centre = 160;
constexpr int32_t line_indent = 16;

// The pad's buttons as the controller reports them.
constexpr uint16_t button_a = 0x8000, button_start = 0x1000, dpad_down = 0x0400, dpad_right = 0x0100;

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = RaceWorld::spied();
    for (const uint32_t real : {four_cc("resu"), four_cc("CONT"), four_cc("rply"), four_cc("FONT"), four_cc("SPRT"),
                                four_cc("menu"), four_cc("QZFT")}) {
        tags.erase(real);
    }
    // The replay's pause neighbours and the menu's frame vertices stand in too.
    for (const uint32_t spy : {four_cc("TANM"), four_cc("TSEQ"), four_cc("FXFX"), four_cc("DGEO")}) {
        tags.insert(spy);
    }
    return tags;
}

class ResultsAfterRace : public RaceWorld {
protected:
    ResultsAfterRace() : RaceWorld(device_spies()) {
        namespace ms = game::main_segment;
        namespace cp = game::controller_pak;
        // The font's selection acquires its font from the asset directory, which answers for real.
        std::erase_if(main_segment_stand_ins_, [](const game::sections::PlacedFunction& f) {
            return f.address == ms::qzAssetAcquire_address || f.address == ms::qzAssetRelease_address;
        });
        // The boot's controller set-up, and no pak in the pad.
        main_segment_stand_ins_.push_back({ms::qzContInit_address, cw::controller_setup_stand_in, true});
        main_segment_stand_ins_.push_back({cp::osPfsInitPak_address, cw::pak_stand_in<cw::init_pak>, true});
        main_segment_stand_ins_.push_back({cp::osMotorInit_address, cw::pak_stand_in<cw::motor_init>, true});
        main_segment_stand_ins_.push_back({cp::__osMotorAccess_address, cw::pak_stand_in<cw::motor_access>, true});
    }

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override { return mp::font_assets(); }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        cw::pads() = {};
        cw::pads()[0].present = true;
        cw::calls().clear();
        cw::answers().clear();
        channels_before_ = pallix::cont_channel_count();
        pallix::input_callbacks_t input{};
        input.get_input = cw::pad_input;
        input.get_connected_device_info = cw::connected_device;
        pallix::set_input_callbacks(input);
        RaceWorld::SetUp();

        picture_.emplace(ram, (alloc(mp::Picture::block_bytes() + 64) + 63) & ~63u);
        picture_->answer_graphics_manager();
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("DGEO"), game::front_end::menu::neighbours::frame_vertices},
            {four_cc("TANM"), game::car::replay::neighbour_words::texture_scrolling},
            {four_cc("TSEQ"), game::car::replay::neighbour_words::texture_sequences},
            {four_cc("FXFX"), game::car::replay::neighbour_words::sprite_effects},
            {four_cc("aimd"), resu_words::drivers}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        controller_ = ram.read_u32(rc_words::controller);
        replay_ = ram.read_u32(rc_words::replay);
        // The drivers' finishing record of the one car: the player's, off the race clock.
        spy_behaviours()[{four_cc("aimd"), game::ai::drivers::slot::sort_finishers}] = [this](uint8_t* rdram,
                                                                                    trelic_context* ctx) {
            const uint32_t list = game::kit::Arguments(rdram, ctx).word(0);
            ram.write_u32(list + resu::car_result::time, bits(finish_clocks_.at(0)));
            ram.write_u32(list + resu::car_result::distance, 0);
            ram.write_u16(list + resu::car_result::car, 0);
            ram.write_u32(list + resu::car_result::name, 0);
            game::kit::return_unsigned(ctx, 1);
        };

        // A single race on track slot 3 whose best times, as the front end keeps them, are
        // all slower than the race will be.
        ram.write_u32(resu_globals::race_kind, static_cast<uint32_t>(resu::kind::single));
        ram.write_u32(resu_globals::opponent_count, 0);
        ram.write_u32(resu_globals::language, 0);
        ram.write_u32(resu_globals::next_game_state, static_cast<uint32_t>(-1));
        const uint32_t title = alloc(16);
        ram.write_string(title, "VALLEY");
        ram.write_u32(resu_globals::track_title, title);
        ram.write_string(resu_globals::player_name, "ME");
        for (uint32_t place = 0; place < resu::track_record::places; ++place) {
            ram.write_string(record_name(place), "ZZ");
            ram.write_u32(record_time(place), bits(old_best_times[place]));
        }
        put_floats(rc_globals::frame_time, {frame_seconds});
        drive_laps({75.0f}, laps, lap_length, finish_message_seconds);
    }

    void TearDown() override {
        RaceWorld::TearDown();
        pallix::set_input_callbacks({});
        pallix::cont_set_ch(static_cast<uint32_t>(channels_before_));
        pallix::set_event_message(rdram(), pallix::event_si, 0, 0);
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// One game frame: the pad as scripted, CONT's poll and the replay's copy of the
    /// ports, then the state's update and draw; the display list starts afresh each frame.
    void frame() override {
        cw::pads()[0].buttons = next_buttons_;
        call_slot(controller_, cont::slot::update);
        call_slot(replay_, game::car::replay::slot::update);
        picture_->restart_list();
        RaceWorld::frame();
    }
    /// Holds `buttons` for a frame, then lets go for a frame: one press.
    void press(uint16_t buttons) {
        next_buttons_ = buttons;
        ++frame_;
        frame();
        next_buttons_ = 0;
        ++frame_;
        frame();
    }

    uint32_t track_record() const { return resu_globals::track_records + resu::track_record::bytes * track_slot; }
    uint32_t record_name(uint32_t place) const {
        return track_record() + resu::track_record::names + resu::track_record::name_bytes * place;
    }
    uint32_t record_time(uint32_t place) const { return track_record() + resu::track_record::times + 4 * place; }
    int32_t results_state() { return static_cast<int32_t>(ram.read_u32(resu_globals::results_state)); }
    uint32_t results_cell(uint32_t offset) {
        return image_of(resu::module.tag(), ram.read_u32(cell(rc_state::results_module))) + offset;
    }
    std::string text_of(uint32_t address) { return ram.read_string(address); }

    static pravik::RenderDevice* device() { return mp::Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return mp::Suite::library.get(); }

    uint32_t controller_ = 0, replay_ = 0;
    uint16_t next_buttons_ = 0;
    std::optional<mp::Picture> picture_;

private:
    int32_t channels_before_ = 0;
};

TEST_F(ResultsAfterRace, TheNameTypedOnThePadStandsOnTheBestTimesPageWithTheRaceTime) {
    load(1);
    set_camera_phase(0, 0);
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::ready; }, 300));
    set_camera_phase(0, 0); // the view settles, as the camera module tells
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::finished; }, 1200)) << "phase " << phase();
    ASSERT_EQ(finish_clocks_.size(), 1u);
    const float race_time = finish_clocks_[0];
    EXPECT_NEAR(race_time, laps * lap_length / 75.0f, 0.1f);

    // The race's end started the results; their first update finds the new best time.
    ASSERT_TRUE(run_until([&] { return results_state() == rs::name_entry; }, 5));
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(resu_globals::new_record_ranks)), 0);
    EXPECT_EQ(float_at(record_time(0)), race_time);
    EXPECT_EQ(float_at(record_time(1)), old_best_times[0]); // the old best times move down a place
    EXPECT_EQ(text_of(record_name(0)), "");
    EXPECT_EQ(ram.read_u16(resu_globals::progress_changed), 1u);

    // "A" at the grid's first item, down three rows and right one to "Z", right to "0".
    press(button_a);
    for (int row = 0; row < 3; ++row) {
        press(dpad_down);
    }
    press(dpad_right);
    press(button_a);
    press(dpad_right);
    press(button_a);
    EXPECT_EQ(text_of(record_name(0)), "AZ0");
    EXPECT_EQ(results_state(), rs::name_entry);
    EXPECT_EQ(ram.read_u32(results_cell(resu_state::entry_cursor)), 26u);

    // START ends the entry: the next frame's update turns to the best-times page, whose
    // draw shows it; the new record blinks, and the page is drawn on its first lit frame.
    next_buttons_ = button_start;
    ++frame_;
    frame();
    EXPECT_EQ(results_state(), rs::name_entry);
    next_buttons_ = 0;
    ++frame_;
    frame();
    ASSERT_EQ(results_state(), rs::best_times);
    ASSERT_TRUE(run_until([&] { return float_at(results_cell(resu_state::records_blink)) > 0.0f; }, 30));
    ++frame_;
    frame();
    ASSERT_EQ(results_state(), rs::best_times);
    ASSERT_TRUE(picture_->list_written()) << "the flush wrote the texts";
    picture_->draw(device(), library());

    // The first line, 16 left of the centred title, holds the new name; its time stands right
    // of it, ending 16 right of the title's end, as the page's own time format writes it.
    const int32_t line_height = mp::line_height();
    const std::string title = text_of(ram.read_u32(results_cell(resu_state::records_title)));
    const auto title_width = static_cast<int32_t>(mp::width_of(title));
    const int32_t left = page_centre - title_width / 2 - line_indent;
    const int32_t right = page_centre + line_indent + title_width / 2;
    const int32_t first_y = static_cast<int32_t>(line_height * 2.5 + 120.0);
    const int32_t second_y = static_cast<int32_t>(first_y - 1.5 * line_height);
    const auto seconds = static_cast<int32_t>(std::trunc(race_time));
    const auto hundredths = static_cast<int32_t>(std::trunc(race_time * 100.0f));
    char time_text[40];
    std::snprintf(time_text, sizeof time_text, text_of(results_cell(resu_state::records_time_format)).c_str(),
                  seconds / 60, seconds % 60, hundredths % 100);
    const int32_t time_left = right - static_cast<int32_t>(mp::width_of(time_text));
    // The narrow title puts the time's start left of the name's end: where the font lacks a
    // character, the other text's glyphs may stand.
    picture_->expect_text("1.AZ0", left, first_y, gold, mp::Picture::Missing::drawn_over);
    picture_->expect_shadow_right_of("1.AZ0", left, first_y);
    picture_->expect_text(time_text, time_left, first_y, gold, mp::Picture::Missing::drawn_over);
    // The old best, a place down, in grey.
    picture_->expect_text("2.ZZ", left, second_y, grey, mp::Picture::Missing::drawn_over);
    EXPECT_TRUE(picture_->blank(0, 0, static_cast<uint32_t>(std::min(left, time_left)) - 4, mp::menu_height))
        << "nothing left of the lines";
}

} // namespace
} // namespace results_after_race_device_test
} // namespace race_test
