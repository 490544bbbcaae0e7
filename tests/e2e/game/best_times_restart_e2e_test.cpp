// A new best time kept across a restart of the program, in two runs of a child process
// each that share one configuration folder, so one Controller Pak image file. The first
// run: the front end's note of the game on the pak (created through CONT, as the front
// end's new-save path does); the results started as the race ends them, a single race
// with the player's time a new best; the name typed on a scripted pad (the runtime's
// controller entry points answer from it, CONT polls them, the replay module copies them
// into its pad records) and the pages left with A; the results then open the pause
// module's save menu, where A on its first item saves, and the pause module writes the
// 1024-byte save block through CONT and the main segment's pak file system into the pak
// image. The second run is a fresh emulated machine: the save block is read back through
// CONT as the front end's load does, and the best-times page shows the name and time.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "child_process.h"
#include "engine_world.h"
#include "game/ai/drivers.h"
#include "game/car/replay.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause.h"
#include "game/race/results.h"
#include "game/world/scene.h"
#include "pak_save_stage.h"
#include "scripted_pad.h"

namespace best_times_restart_e2e_test {
namespace {

using engine_test::bits;
using engine_test::four_cc;
using engine_test::spy_behaviours;
namespace fs = std::filesystem;
namespace resu = game::race::results;
namespace resu_globals = game::race::results::globals;
namespace resu_words = game::race::results::slot_words;
namespace resu_state = game::race::results::state;
namespace rs = game::race::results::results_state;
namespace paus = game::race::pause;
namespace paus_globals = game::race::pause::globals;
namespace paus_words = game::race::pause::slot_words;
namespace rply = game::car::replay;
namespace cont = game::engine::controller;
namespace menu_words = game::front_end::menu::neighbours;

constexpr float frame_seconds = 1.0f / 30.0f;
constexpr float race_time = 83.47f;
constexpr uint32_t track_slot = 2;
constexpr float old_best_times[] = {91.5f, 92.5f, 93.5f, 94.5f, 95.5f};
/// The game's note on the pak as the front end names it.
const pak_save_stage::NoteId note{0x3431, 0x4E56524A, "VANTOR RALLY", "A"};

// The pad's buttons as the controller reports them.
constexpr uint16_t button_a = 0x8000, button_start = 0x1000;
constexpr uint16_t dpad_up = 0x0800, dpad_down = 0x0400, dpad_left = 0x0200, dpad_right = 0x0100;

class BestTimesAcrossARestart : public engine_test::EngineWorld {
protected:
    static std::set<uint32_t> spied() {
        return {four_cc("FONT"), four_cc("STAT"), four_cc("sndm"), four_cc("EMIT"), four_cc("scen"),
                four_cc("aimd"), four_cc("GMGR"), four_cc("TEXT"), four_cc("DGEO"), four_cc("TANM"),
                four_cc("TSEQ"), four_cc("FXFX"), four_cc("ggui"), four_cc("race"), four_cc("batl")};
    }
    BestTimesAcrossARestart() : EngineWorld(spied()) {}

    void SetUp() override {
        EngineWorld::SetUp();
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  ("best_times_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        EngineWorld::TearDown();
    }

    /// One run of the program, in a child process: the configuration folder, the
    /// controller with its pak in port 0, the module neighbours and CONT loaded.
    template <typename Body>
    test::ChildResult run_program(Body body) {
        return test::run_in_child([this, body] {
            pak_save_stage::enter_run(folder_, rdram(), &ctx_);
            start_modules();
            if (!::testing::Test::HasFatalFailure()) {
                body();
            }
        });
    }

    void start_modules() {
        controller_ = acquire(four_cc("CONT"));
        ASSERT_NE(controller_, 0u);
        ram.write_u32(rply::neighbour_words::controller, controller_);
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("FONT"), resu_words::font},          {four_cc("STAT"), resu_words::render_state},
            {four_cc("sndm"), resu_words::sound_manager},  {four_cc("EMIT"), resu_words::emitters},
            {four_cc("scen"), resu_words::scene},         {four_cc("aimd"), resu_words::drivers},
            {four_cc("STRG"), resu_words::strings},       {four_cc("GMGR"), paus_words::graphics_manager},
            {four_cc("TEXT"), paus_words::texture_binding}, {four_cc("MATH"), paus_words::scalar_math},
            {four_cc("DGEO"), menu_words::frame_vertices}, {four_cc("FMTX"), menu_words::float_matrices},
            {four_cc("ggui"), menu_words::developer_menu}, {four_cc("TANM"), rply::neighbour_words::texture_scrolling},
            {four_cc("TSEQ"), rply::neighbour_words::texture_sequences},
            {four_cc("FXFX"), rply::neighbour_words::sprite_effects}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        list_ = alloc(0x4000);
        cursor_word_ = alloc(4);
        auto& behave = spy_behaviours();
        const auto answer = [](uint32_t value) {
            return [value](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, value); };
        };
        namespace font_slot = game::engine::font::slot;
        behave[{four_cc("FONT"), font_slot::get_line_height}] = answer(10);
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 6 * static_cast<uint32_t>(text_at(game::kit::Arguments(rdram(), ctx).word(0)).size()));
        };
        // Texts are formatted into buffers the next one reuses: each is read as it is printed.
        behave[{four_cc("FONT"), font_slot::print}] = [this](uint8_t*, trelic_context* ctx) {
            printed_.push_back(text_at(game::kit::Arguments(rdram(), ctx).word(2)));
        };
        behave[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_list_cursor}] = answer(cursor_word_);
        behave[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_screen_height}] = answer(240);
        behave[{four_cc("scen"), game::world::scene::slot::index_of_track}] = answer(track_slot);
        behave[{four_cc("sndm"), game::engine::sound_manager::slot::get_volume_scale_a}] =
            [](uint8_t*, trelic_context* ctx) { game::kit::return_single(ctx, 1.0f); };
        behave[{four_cc("sndm"), game::engine::sound_manager::slot::get_volume_scale_b}] =
            [](uint8_t*, trelic_context* ctx) { game::kit::return_single(ctx, 1.0f); };
        // The computer drivers' finishing record of the one car, the player's.
        behave[{four_cc("aimd"), game::ai::drivers::slot::sort_finishers}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t list = game::kit::Arguments(rdram, ctx).word(0);
            ram.write_u32(list + resu::car_result::time, bits(race_time));
            ram.write_u32(list + resu::car_result::distance, 0);
            ram.write_u16(list + resu::car_result::car, 0);
            ram.write_u32(list + resu::car_result::name, 0);
            game::kit::return_unsigned(ctx, 1);
        };

        // The main data as the race leaves it for the results of a single race.
        ram.write_u32(resu_globals::race_kind, static_cast<uint32_t>(resu::kind::single));
        ram.write_u32(resu_globals::players, 1);
        ram.write_u32(resu_globals::opponent_count, 0);
        ram.write_u32(resu_globals::current_track, 4);
        ram.write_u32(resu_globals::language, 0);
        ram.write_u32(resu_globals::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(resu_globals::frame_time, bits(frame_seconds));
        ram.write_u32(paus_globals::current_game_state, static_cast<uint32_t>(paus::game_state::race));
        const uint32_t title = alloc(16);
        ram.write_string(title, "VALLEY");
        ram.write_u32(resu_globals::track_title, title);
        ram.write_string(resu_globals::player_name, "ME");
        note_texts_ = alloc(24);
        pak_save_stage::put_note_identity(ram, note, note_texts_);
    }

    /// Loads the replay module and the results (which load the pause and menu modules).
    void load_results() {
        replay_ = acquire(four_cc("rply"));
        ASSERT_NE(replay_, 0u);
        ram.write_u32(rply::neighbour_words::replay, replay_);
        results_ = acquire(resu::module.tag());
        ASSERT_NE(results_, 0u);
    }

    /// One game frame: the pad as scripted, CONT's poll and the replay's copy of the ports,
    /// then the results' update and draw as the race runs them.
    void frame() {
        scripted_pad::pad().buttons = next_buttons_;
        ram.write_u32(cursor_word_, list_);
        call_slot(controller_, cont::slot::update);
        call_slot(replay_, rply::slot::update);
        call_slot(results_, resu::slot::update);
        call_slot(results_, resu::slot::draw);
    }
    /// Holds `buttons` for a frame, then lets go for a frame: one press.
    void press(uint16_t buttons) {
        next_buttons_ = buttons;
        frame();
        next_buttons_ = 0;
        frame();
    }
    template <typename Done>
    bool frames_until(Done done, int limit) {
        for (int k = 0; k < limit && !done(); ++k) {
            frame();
        }
        return done();
    }

    int32_t results_state() { return static_cast<int32_t>(ram.read_u32(resu_globals::results_state)); }
    uint32_t record() const { return resu_globals::track_records + resu::track_record::bytes * track_slot; }
    uint32_t record_name(uint32_t place) const {
        return record() + resu::track_record::names + resu::track_record::name_bytes * place;
    }
    uint32_t record_time(uint32_t place) const { return record() + resu::track_record::times + 4 * place; }
    std::string text_at(uint32_t address) { return ram.read_string(address); }
    /// The best-times page's lines of `place` as the image's formats write them.
    std::string line_of(uint32_t place, const std::string& name) {
        const uint32_t image = image_of(resu::module.tag(), results_);
        char line[64];
        std::snprintf(line, sizeof line, text_at(image + resu_state::records_line_format).c_str(), place + 1,
                      name.c_str());
        return line;
    }
    std::string time_line_of(float t) {
        const uint32_t image = image_of(resu::module.tag(), results_);
        const auto seconds = static_cast<int32_t>(std::trunc(t));
        const auto hundredths = static_cast<int32_t>(std::trunc(t * 100.0f));
        char line[40];
        std::snprintf(line, sizeof line, text_at(image + resu_state::records_time_format).c_str(), seconds / 60,
                      seconds % 60, hundredths % 100);
        return line;
    }

    fs::path folder_;
    uint32_t controller_ = 0, replay_ = 0, results_ = 0;
    uint32_t list_ = 0, cursor_word_ = 0, note_texts_ = 0;
    uint16_t next_buttons_ = 0;
    std::vector<std::string> printed_;
};

TEST_F(BestTimesAcrossARestart, TheNameAndTimeSavedToThePakStandOnTheBestTimesPageAfterARestart) {
    std::vector<uint8_t> saved_block;
    const test::ChildResult first = run_program([&] {
        // The front end's new save: the game's note, and the choice to keep the save on the pak.
        const int32_t number = pak_save_stage::create_game_note(ram, &ctx_, controller_, alloc(4));
        ASSERT_GE(number, 0);
        ram.write_u16(resu_globals::save_file_chosen, 1);
        for (uint32_t place = 0; place < resu::track_record::places; ++place) {
            ram.write_string(record_name(place), "ZZ");
            ram.write_u32(record_time(place), bits(old_best_times[place]));
        }
        load_results();

        // The race's end starts the results; the first update finds the new best time.
        call_slot(results_, resu::slot::set_state, {static_cast<uint32_t>(rs::start)});
        ASSERT_TRUE(frames_until([&] { return results_state() == rs::name_entry; }, 3));
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(resu_globals::new_record_ranks)), 0);
        // "Z": down three rows and right one; then "A": up three rows and left one; START ends.
        for (const uint16_t b : {dpad_down, dpad_down, dpad_down, dpad_right, button_a, dpad_up, dpad_up, dpad_up,
                                 dpad_left, button_a, button_start}) {
            press(b);
        }
        EXPECT_EQ(text_at(record_name(0)), "ZA");
        ASSERT_EQ(results_state(), rs::best_times);
        EXPECT_EQ(ram.read_u16(resu_globals::progress_changed), 1u);
        press(button_a); // to the results table
        ASSERT_EQ(results_state(), rs::table);
        press(button_a); // the progress changed and the save is kept on the pak: the save menu
        ASSERT_EQ(results_state(), rs::save_menu);
        ASSERT_EQ(ram.read_u16(paus_globals::pak_message), static_cast<uint16_t>(paus::pak_message::idle));
        press(button_a); // "save" on the pause module's save page
        ASSERT_TRUE(frames_until(
            [&] { return ram.read_u16(paus_globals::pak_message) == static_cast<uint16_t>(paus::pak_message::saved); },
            200));
        saved_block = ram.read_bytes(paus_globals::save_block, paus_globals::save_block_bytes);
        // The saved message, then the menu after a save; the results wait in the save menu.
        ASSERT_TRUE(frames_until(
            [&] { return ram.read_u16(paus_globals::pak_message) == static_cast<uint16_t>(paus::pak_message::idle); },
            200));
        EXPECT_EQ(results_state(), rs::save_menu);
        const uint32_t pause = ram.read_u32(image_of(resu::module.tag(), results_) + resu_state::pause_module);
        EXPECT_EQ(ram.read_u32(image_of(paus::module.tag(), pause) + paus::state::open_menu), 7u);

        // On disk: the save block in the note's pages.
        const std::optional<pak_save_stage::NoteOnDisk> on_disk =
            pak_save_stage::read_note(pak_save_stage::image_on_disk(), note);
        ASSERT_TRUE(on_disk.has_value()) << "the game's note is in the pak's directory";
        EXPECT_EQ(static_cast<int32_t>(on_disk->number), number);
        EXPECT_EQ(on_disk->data, saved_block);
    });
    ASSERT_TRUE(first.exited_with(0)) << first.describe();

    const test::ChildResult second = run_program([&] {
        EXPECT_EQ(ram.read_bytes(paus_globals::save_block, paus_globals::save_block_bytes),
                  std::vector<uint8_t>(paus_globals::save_block_bytes, 0))
            << "a fresh machine";
        // The front end's load: the game's note found by its identity and read into the save block.
        ASSERT_EQ(pak_save_stage::load_game_note(ram, &ctx_, controller_), 0);
        EXPECT_EQ(text_at(record_name(0)), "ZA");
        EXPECT_EQ(std::bit_cast<float>(ram.read_u32(record_time(0))), race_time);
        EXPECT_EQ(text_at(record_name(1)), "ZZ");

        load_results();
        call_slot(results_, resu::slot::set_state, {static_cast<uint32_t>(rs::best_times)});
        printed_.clear();
        call_slot(results_, resu::slot::draw);
        const auto printed = [&](const std::string& line) {
            return std::find(printed_.begin(), printed_.end(), line) != printed_.end();
        };
        EXPECT_TRUE(printed(line_of(0, "ZA"))) << line_of(0, "ZA");
        EXPECT_TRUE(printed(time_line_of(race_time))) << time_line_of(race_time);
        EXPECT_TRUE(printed(line_of(1, "ZZ"))) << line_of(1, "ZZ");
        EXPECT_TRUE(printed(time_line_of(old_best_times[0]))) << time_line_of(old_best_times[0]);
    });
    EXPECT_TRUE(second.exited_with(0)) << second.describe();
}

} // namespace
} // namespace best_times_restart_e2e_test
