#pragma once
// A world for the selection module: the engine world with slct loaded from the synthetic image
// (its pages, entries, items, handler table, texts and default records) and every module it
// calls as a spy, in its word of the main data's module slot table or, for menu and cara, found
// by its tag. The menu module's spy answers the action, the direction, the cursor movement and
// the first selectable item the test sets, and counts set and clear bytes as the real one does;
// the controller's spy answers each port's presence; the camera spy makes camera records in
// the engine heap; car, display-object and sprite spies answer handles counting up; the game
// module's export slot 4 points at a word of the test's (the film-roll request).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"

namespace selection_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace slct = game::front_end::selection;
namespace slct_state = game::front_end::selection::state;
namespace slct_globals = game::front_end::selection::globals;
namespace slct_words = game::front_end::selection::slot_words;
namespace menu_slot = game::front_end::menu::slot;
namespace cont_slot = game::engine::controller::slot;
namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sprt_slot = game::engine::sprites::slot;

/// The handler indices of the synthetic image's table (tools/synthetic_rom/modules/selection.s).
namespace fixture_handler {
constexpr int16_t empty = 0;
constexpr int16_t go_back = 1;
constexpr int16_t title_update = 2;
constexpr int16_t menu_update = 3;
constexpr int16_t run_menu_page = 4;
constexpr int16_t run_players_menu_page = 5;
constexpr int16_t run_confirm_only_page = 6;
constexpr int16_t reset_flag_records = 7;
constexpr int16_t choose_one_player = 8;
constexpr int16_t choose_two_players = 9;
constexpr int16_t open_page_1fcf0 = 13;
constexpr int16_t open_setup_page = 14;
constexpr int16_t start_race = 15;
constexpr int16_t empty_17d0 = 45;
constexpr int16_t empty_17d8 = 46;
constexpr int16_t update_car_select_page = 59;
constexpr int16_t draw_car_select_overlay = 60;
constexpr int16_t enter_car_choice_scene = 61;
constexpr int16_t leave_car_select = 62;
constexpr int16_t step_car_variant = 63;
constexpr int16_t enter_front_scene = 64;
constexpr int16_t leave_front_scene = 65;
constexpr int16_t enter_car_lineup_scene = 66;
constexpr int16_t leave_car_lineup_scene = 67;
constexpr int16_t update_car_count_page = 68;
constexpr int16_t enter_player_cars_scene = 69;
constexpr int16_t leave_player_cars_scene = 70;
constexpr int16_t enter_main_scene = 71;
constexpr int16_t leave_main_scene = 72;
constexpr int16_t update_car_menu_cue6 = 73;
constexpr int16_t empty_b13c = 74;
constexpr int16_t update_car_menu_cue5 = 75;
constexpr int16_t empty_b52c = 76;
constexpr int16_t update_car_menu_cue10 = 77;
constexpr int16_t update_showroom_menu = 78;
constexpr int16_t hold_camera = 79;
constexpr int16_t enter_scene11 = 80;
constexpr int16_t leave_scene11 = 81;
constexpr int16_t toggle_setting_178 = 82;
constexpr int16_t toggle_setting_179 = 83;
constexpr int16_t toggle_setting_17a = 84;
constexpr int16_t step_text_variant = 85;
constexpr int16_t step_player_count = 86;
constexpr int16_t toggle_player_option = 87;
constexpr int16_t step_player_car = 88; // the car choice items' handler
constexpr int16_t leave_options_page = 89;
constexpr int16_t draw_options_page = 90;
constexpr int16_t enter_scene2 = 91;
constexpr int16_t update_scene2 = 92;
constexpr int16_t draw_scene2 = 93;
constexpr int16_t leave_scene2 = 94;
constexpr int16_t enter_scene8 = 95;
constexpr int16_t leave_scene8 = 96;
constexpr int16_t enter_scene9 = 97;
constexpr int16_t leave_scene9 = 98;
constexpr int16_t draw_bracket = 99;
constexpr int16_t draw_scene_message = 100;
constexpr int16_t enter_picture_page = 101;
constexpr int16_t enter_records = 102;
constexpr int16_t leave_records = 103;
constexpr int16_t enter_layout_choice_page = 104;
constexpr int16_t empty_82fc = 105;
constexpr int16_t empty_b600 = 106;
constexpr int16_t draw_track_turntable = 107;
constexpr int16_t draw_page_sprite = 108;
constexpr int16_t enter_track_select = 109;
constexpr int16_t update_track_select = 110;
constexpr int16_t leave_track_select = 111;
constexpr int16_t draw_arena_select = 112;
constexpr int16_t enter_arena_select = 113;
constexpr int16_t leave_arena_select = 114;
constexpr int16_t update_arena_select = 115;
constexpr int16_t draw_intro_sequence = 116;
constexpr int16_t update_menu_loop_sounds = 117;
constexpr int16_t update_intro_sequence = 118;
constexpr int16_t enter_intro_sequence = 119;
constexpr int16_t leave_intro_sequence = 120;
constexpr int16_t next_intro_step = 121;
constexpr int16_t draw_name_entry = 122;
constexpr int16_t enter_name_entry = 123;
constexpr int16_t leave_name_entry = 124;
constexpr int16_t update_name_entry = 125;
constexpr int16_t draw_records = 126;
constexpr int16_t update_records = 127;
constexpr int16_t enter_backdrop_page = 128;
constexpr int16_t leave_backdrop_page = 129;
constexpr int16_t draw_picture_page = 130;
constexpr int16_t enter_picture_page_13a88 = 131;
constexpr int16_t leave_picture_page = 132;
constexpr int16_t draw_splash_overlay = 133;
constexpr int16_t open_splash_page = 134;
constexpr int16_t enter_splash_page = 135;
constexpr int16_t draw_splash_page = 136;
constexpr int16_t leave_splash_page = 137;
constexpr int16_t enter_boot_page = 138;
constexpr int16_t choose_text_variant = 139;
constexpr int16_t pick_text_variant_1 = 140;
constexpr int16_t pick_text_variant_2 = 141;
constexpr int16_t step_cheat_list = 142;
constexpr int16_t step_cheat1 = 143;
constexpr int16_t step_cheat2 = 144;
constexpr int16_t step_cheat3 = 145;
constexpr int16_t step_cheat8 = 146;
constexpr int16_t step_cheat9 = 147;
constexpr int16_t step_cheat10 = 148;
constexpr int16_t step_cheat12 = 149;
constexpr int16_t step_cheat13 = 150;
constexpr int16_t step_cheat14 = 151;
constexpr int16_t step_cheat15 = 152;
constexpr int16_t step_cheat16 = 153;
constexpr int16_t step_cheat17 = 154;
constexpr int16_t step_cheat18 = 155;
constexpr int16_t draw_player_ready = 156;
constexpr int16_t leave_layout_choice_page = 157;
constexpr int16_t draw_layout_choice_page = 158;
constexpr int16_t find_action_of_mask = 159;
constexpr int16_t update_cheat_page = 160;
constexpr int16_t draw_cheat_page = 161;
constexpr int16_t enter_controls_page = 162;
constexpr int16_t update_controls_page = 163;
constexpr int16_t draw_controls_page = 164;
constexpr int16_t leave_controls_page = 165;
constexpr int16_t update_layout_choice_page = 166;
constexpr int16_t empty_2a = 167;
constexpr int16_t empty_2b = 168;
constexpr int16_t empty_a = 169;
constexpr int16_t empty_b = 170;
constexpr int16_t draw_callouts = 171;
constexpr int16_t update_pak_menu_page = 172;
constexpr int16_t refresh_pak_menu = 173;
constexpr int16_t draw_pak_menu_page = 174;
constexpr int16_t on_pak_changed = 175;
constexpr int16_t rescan_pak = 176;
constexpr int16_t reset_latches_handler = 177;
constexpr int16_t pak_save_action = 178;
constexpr int16_t to_page_20218 = 179;
constexpr int16_t create_save_note = 180;
constexpr int16_t load_save_note = 181;
constexpr int16_t write_save_note = 182;
constexpr int16_t read_save_note = 183;
constexpr int16_t repair_pak = 184;
constexpr int16_t clear_pak_error = 185;
constexpr int16_t delete_pak_note = 186;
constexpr int16_t enter_pak_manager_page = 187;
constexpr int16_t goto_pak_manager_page = 188;
constexpr int16_t update_pak_manager_page = 189;
constexpr int16_t draw_pak_manager_page = 190;
constexpr int16_t ask_delete_pak_note = 191;
constexpr int16_t build_tuning_panel = 192;
constexpr int16_t enter_pak_check = 193;
constexpr int16_t open_pak_menu_page = 194;
constexpr int16_t update_pak_page = 195;
constexpr int16_t draw_pak_page = 196;
constexpr int16_t write_test_notes = 197;
constexpr int16_t open_car_select = 198; // the race set-up page's first item
} // namespace fixture_handler
/// The fixture's pages over 3D scenes, by the handlers above: 0x1F5B4 (update cue 6), 0x1F728
/// (front scene, update cue 10), 0x1FC38 (main scene, four items), 0x1FC80 (eight-car scene,
/// showroom menu of three items at 0x1FCA4), 0x1FD74 (scene 9), 0x1FE60 (car selection: two
/// entries at 0x1FE48 over two car choice items (handler 88), three position records; its way back
/// leads to the track selection page 0x1C400, whose one item starts the race and whose way back
/// leads on to the opponents page 0x1C600, where left and right step the mode word), 0x1FED0
/// (the players' cars), 0x1FF9C (four-car line-up, car-count menu of three items), 0x20104
/// (scene 2), 0x20160 (scene 8). The options page 0x1F904 draws with handler 90.
/// The fixture's select actions (handler table entries 202..211) by slctSelectAction.
namespace fixture_select_action {
constexpr int16_t empty = 0;
constexpr int16_t start_race = 1;
constexpr int16_t open_setup_page = 2;
constexpr int16_t choose_one_player = 4;
constexpr int16_t open_page_1fcf0 = 9;
} // namespace fixture_select_action

/// What the spies answer, set by the tests.
struct SpyAnswers {
    uint32_t action = 0;          // menu: confirm_or_back (0, 7 back, 8 select)
    uint32_t direction = 0;       // menu: horizontal_direction (0, 1 left, 2 right)
    uint32_t navigation = 0;      // menu: navigate_vertical (0, 3 up, 4 down); it moves no cursor
    int32_t first_selectable = 0; // menu: first_normal_item
    uint32_t present_ports = 0xF; // CONT: bit n set while controller n is present
    uint32_t next_handle = 0x100; // cara, DOBJ, SPRT: the next handle a create answers
};
inline SpyAnswers& answers() {
    static SpyAnswers a;
    return a;
}

/// The modules the selection module finds in their words of the main data's module slot table.
inline std::vector<std::pair<uint32_t, uint32_t>> selection_neighbour_words() {
    return {{four_cc("CHAN"), slct_words::view_channels},   {four_cc("CBCK"), slct_words::callback_lists},
            {four_cc("MIDI"), slct_words::music_player},    {four_cc("CONT"), slct_words::controller},
            {four_cc("DOBJ"), slct_words::display_objects}, {four_cc("EMIT"), slct_words::emitters},
            {four_cc("UENV"), slct_words::environment},     {four_cc("FMTX"), slct_words::float_matrices},
            {four_cc("FONT"), slct_words::font},            {four_cc("GMGR"), slct_words::graphics_manager},
            {four_cc("SPRT"), slct_words::sprites},         {four_cc("STRG"), slct_words::strings},
            {four_cc("TERR"), slct_words::terrain},         {four_cc("TEXT"), slct_words::textures},
            {four_cc("DGEO"), slct_words::frame_vertices},
            {four_cc("STAT"), slct_words::render_state},    {four_cc("TANM"), slct_words::texture_scrolling},
            {four_cc("ggui"), slct_words::developer_menu},  {four_cc("sndm"), slct_words::sound_manager},
            {four_cc("camm"), slct_words::camera},          {four_cc("scen"), slct_words::scene},
            {four_cc("scrn"), slct_words::screen_layout},   {four_cc("rply"), slct_words::replay}};
}

class SelectionWorld : public engine_test::EngineWorld {
public:
    static std::set<uint32_t> spied() {
        std::set<uint32_t> tags = {four_cc("menu"), four_cc("cara"), four_cc("game")};
        for (const auto& [tag, word] : selection_neighbour_words()) {
            tags.insert(tag);
        }
        return tags;
    }

protected:
    static constexpr uint32_t camera_record_bytes = 0x300;

    SelectionWorld() : SelectionWorld(spied()) {}
    /// With other spies, the modules left out of them answering for real.
    explicit SelectionWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {}

    void SetUp() override {
        EngineWorld::SetUp();
        set_up_neighbours();
    }

    /// Every neighbour acquired into its word, the game module's film-roll word and the spies'
    /// answers (a world whose controller module is real runs this once the port is set up).
    void set_up_neighbours() {
        answers() = SpyAnswers{};
        for (const auto& [tag, word] : selection_neighbour_words()) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        // The game module's slot 4 holds the address of its film-roll request word.
        const uint32_t game = acquire(four_cc("game"));
        ASSERT_NE(game, 0u);
        film_roll_word_ = game::kit::engine_heap_allocate(rdram(), &ctx_, 16);
        ram.write_u32(film_roll_word_, static_cast<uint32_t>(-1));
        ram.write_u32(game + 4 * 4, film_roll_word_);
        ram.write_u32(slct_globals::requested_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(slct_globals::players, 1);
        ram.write_u32(slct_globals::emitter_group1_level, 5);

        auto& behave = spy_behaviours();
        const auto answer = [](auto value) {
            return [value](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, value()); };
        };
        const auto counting_handle = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, answers().next_handle++);
        };
        behave[{four_cc("menu"), menu_slot::confirm_or_back}] = answer([] { return answers().action; });
        behave[{four_cc("menu"), menu_slot::horizontal_direction}] = answer([] { return answers().direction; });
        behave[{four_cc("menu"), menu_slot::navigate_vertical}] = answer([] { return answers().navigation; });
        behave[{four_cc("menu"), menu_slot::first_normal_item}] =
            answer([] { return static_cast<uint32_t>(answers().first_selectable); });
        behave[{four_cc("menu"), menu_slot::all_bytes_set}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::Arguments a(rdram, ctx);
            bool all = true;
            for (int32_t k = 0; k < static_cast<int16_t>(a.word(1)); ++k) {
                all = all && game::kit::guest_u8(rdram, a.word(0) + static_cast<uint32_t>(k)) != 0;
            }
            game::kit::return_unsigned(ctx, all ? 1 : 0);
        };
        behave[{four_cc("menu"), menu_slot::all_bytes_clear}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::Arguments a(rdram, ctx);
            bool none = true;
            for (int32_t k = 0; k < static_cast<int16_t>(a.word(1)); ++k) {
                none = none && game::kit::guest_u8(rdram, a.word(0) + static_cast<uint32_t>(k)) == 0;
            }
            game::kit::return_unsigned(ctx, none ? 1 : 0);
        };
        behave[{four_cc("CONT"), cont_slot::is_present}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t port = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, (answers().present_ports >> port) & 1u);
        };
        behave[{four_cc("camm"), camm_slot::create}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t camera = game::kit::engine_heap_allocate(rdram, ctx, camera_record_bytes);
            game::kit::engine_fill_memory(rdram, ctx, camera, 0, camera_record_bytes);
            game::kit::return_unsigned(ctx, camera);
        };
        behave[{four_cc("cara"), cara_slot::create_car}] = counting_handle;
        behave[{four_cc("DOBJ"), dobj_slot::alloc}] = counting_handle;
        behave[{four_cc("SPRT"), sprt_slot::alloc}] = counting_handle;
    }

    /// Loads the module: its entry runs slct_init, which enters the first page.
    void load() {
        block_ = acquire(slct::module.tag());
        ASSERT_NE(block_, 0u);
        image_ = image_of(slct::module.tag(), block_);
    }
    uint32_t cell(uint32_t offset) const { return image_ + offset; }
    game::kit::CallResult slct_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    /// Calls the routine at `offset` of the module's image.
    game::kit::CallResult run(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image_ + offset, words);
    }
    /// One frame as the game module runs it: the update, then the draw.
    void frame() {
        slct_call(slct::slot::update);
        slct_call(slct::slot::draw);
    }

    // Pages, entries and items of the loaded image.
    uint32_t current_page() { return ram.read_u32(cell(slct_state::current_page)); }
    void show(uint32_t page_offset) { ram.write_u32(cell(slct_state::current_page), cell(page_offset)); }
    uint32_t page_entry(uint32_t page_offset, uint32_t player = 0) {
        return ram.read_u32(cell(page_offset) + slct::page::entries) + player * slct::entry::bytes;
    }
    uint32_t item(uint32_t page_offset, int32_t index, uint32_t player = 0) {
        return ram.read_u32(page_entry(page_offset, player) + slct::entry::items) +
               static_cast<uint32_t>(index) * slct::item::bytes;
    }
    int16_t current_item(uint32_t page_offset, uint32_t player = 0) {
        return static_cast<int16_t>(ram.read_u16(page_entry(page_offset, player) + slct::entry::current_item));
    }
    void set_current_item(uint32_t page_offset, int16_t value, uint32_t player = 0) {
        ram.write_u16(page_entry(page_offset, player) + slct::entry::current_item, static_cast<uint16_t>(value));
    }
    int16_t item_state(uint32_t page_offset, int32_t index) {
        return static_cast<int16_t>(ram.read_u16(item(page_offset, index) + slct::item::state));
    }
    uint32_t parent_of(uint32_t page_offset) { return ram.read_u32(cell(page_offset) + slct::page::parent); }
    /// The code address in handler table entry `index`.
    uint32_t handler(int32_t index) {
        return ram.read_u32(cell(slct_state::page_handlers) + 4 * static_cast<uint32_t>(index));
    }
    uint8_t latch(uint32_t player, uint32_t which) {
        return ram.read_u8(cell(slct_state::input_latches + player * slct::latch::record_bytes + which));
    }
    /// Every player's latches let go, as before any press.
    void free_latches() {
        for (uint32_t b = 0; b < slct::player_slots * slct::latch::record_bytes; ++b) {
            ram.write_u8(cell(slct_state::input_latches + b), 0);
        }
    }
    int32_t requested_state() { return static_cast<int32_t>(ram.read_u32(slct_globals::requested_game_state)); }
    int32_t film_roll_word() { return static_cast<int32_t>(ram.read_u32(film_roll_word_)); }
    std::string text_at(uint32_t address) { return ram.read_string(address); }

    /// The sounds the sound manager was asked to flag (its suppress_cue slot), in order.
    std::vector<uint32_t> calls_words(uint32_t tag, uint32_t slot, size_t word) {
        std::vector<uint32_t> words;
        for (const SpyCall& call : calls_to(tag, slot)) {
            words.push_back(call.word(word));
        }
        return words;
    }

    uint32_t block_ = 0;
    uint32_t image_ = 0;
    uint32_t film_roll_word_ = 0;
};

static_assert(dobj_slot::alloc == 15 && sprt_slot::alloc == 1 && camm_slot::create == 1 && cara_slot::create_car == 1);

} // namespace selection_test
