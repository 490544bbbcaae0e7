#pragma once
// A race with the real race and pause modules side by side: the other modules are spies as
// in the race world; the replay's spy reports the scripted Start (and, for a real menu
// module, the scripted buttons) and keeps the pause request, which each frame applies first
// as the game's frame has the replay do before the state's update; the menu's spy, when
// the menu is one, moves the cursor to the next selectable item on a scripted D-pad press
// and answers the scripted input code.
#include "pause_world.h"
#include "race_module_world.h"

#include "game/car/replay.h"
#include "game/engine/ui/controller.h"
#include "game/race/pause.h"

namespace pause_in_race_world {

using namespace race_test;
namespace paus = game::race::pause;
namespace paus_state = game::race::pause::state;
namespace paus_globals = game::race::pause::globals;
namespace paus_words = game::race::pause::slot_words;
namespace menu_slot = game::front_end::menu::slot;
namespace rply_slot = game::car::replay::slot;
namespace cont_slot = game::engine::controller::slot;

/// What the scripted controller does this frame.
struct Pad {
    bool start = false;
    bool down = false;
    bool up = false;
    uint32_t menu_code = 0; // the menu's confirm-or-back answer
    uint32_t buttons = 0;   // first controller's buttons pressed and held, for a real menu
};
inline Pad& pad() {
    static Pad p;
    return p;
}
/// The pause the race or the pause module last asked the replay for, -1 none since applied.
inline int32_t& pause_request() {
    static int32_t request = -1;
    return request;
}

class PauseInRaceWorld : public engine_test::EngineWorld {
protected:
    static std::set<uint32_t> spied() {
        std::set<uint32_t> tags = RaceWorld::spied();
        tags.erase(four_cc("paus"));
        tags.insert(four_cc("TEXT"));
        tags.insert(four_cc("STRG"));
        return tags;
    }
    PauseInRaceWorld() : PauseInRaceWorld(spied()) {}
    /// With other spies, the modules left out of them answering for real.
    explicit PauseInRaceWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {
        main_segment_stand_ins_ = race_main_segment_stand_ins();
    }

    void SetUp() override {
        EngineWorld::SetUp();
        race_main_segment() = {};
        pad() = {};
        pause_request() = -1;
        std::vector<std::pair<uint32_t, uint32_t>> published = race_neighbour_words();
        for (const auto& entry : pause_test::pause_neighbour_words()) {
            published.push_back(entry);
        }
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        for (const uint32_t loader : RaceWorld::asset_loaders()) {
            ASSERT_NE(acquire(loader), 0u);
        }
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t record = zeroed(0x80);
            ram.write_u32(record + rc::player_record::motion, zeroed(0x700));
            ram.write_u32(record + rc::player_record::car, zeroed(0x410));
            ram.write_u32(record + rc::player_record::view, zeroed(0x200));
            players_.push_back(record);
        }
        ram.write_u32(rc_globals::players, 1);
        ram.write_u32(rc_globals::current_track, 17);
        ram.write_u32(rc_globals::race_kind, 0);
        ram.write_u32(paus_globals::current_game_state, static_cast<uint32_t>(paus::game_state::race));
        ram.write_u32(paus_globals::next_game_state, static_cast<uint32_t>(-1));
        put_floats(rc_globals::frame_time, {0.25f});

        auto& behave = spy_behaviours();
        const auto answer = [](auto value) {
            return [value](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, value()); };
        };
        behave[{four_cc("FONT"), game::engine::font::slot::get_line_height}] = answer([] { return 8u; });
        behave[{four_cc("FONT"), game::engine::font::slot::get_text_width}] = answer([] { return 40u; });
        behave[{four_cc("CONT"), cont_slot::is_present}] = answer([] { return 1u; });
        behave[{four_cc("scen"), game::world::scene::slot::index_of_track}] = answer([] { return 3u; });
        scene_record_ = zeroed(0x100);
        // The scene's export holds its record's address.
        ram.write_u32(ram.read_u32(rc_words::scene) + 4 * game::world::scene::slot::scene_record, scene_record_);
        behave[{four_cc("plyr"), game::vehicle::player::slot::create_player}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            game::kit::return_unsigned(ctx, players_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{four_cc("rply"), rply_slot::button_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const bool start = pad().start && args.word(0) == 0 && (args.word(1) & rc::button_start) != 0;
            const bool other = args.word(0) == 0 && (args.word(1) & pad().buttons) != 0;
            game::kit::return_unsigned(ctx, start || other ? 1u : 0u);
        };
        behave[{four_cc("rply"), rply_slot::button_held}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, args.word(0) == 0 && (args.word(1) & pad().buttons) != 0 ? 1u : 0u);
        };
        behave[{four_cc("rply"), rply_slot::request_pause}] = [](uint8_t* rdram, trelic_context* ctx) {
            pause_request() = static_cast<int32_t>(game::kit::Arguments(rdram, ctx).word(0));
        };
        behave[{four_cc("menu"), menu_slot::confirm_or_back}] = answer([] { return pad().menu_code; });
        behave[{four_cc("menu"), menu_slot::navigate_vertical}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t list = game::kit::Arguments(rdram, ctx).word(2);
            if (pad().down == pad().up) {
                return;
            }
            const int16_t step = pad().down ? 1 : -1;
            const int16_t count = game::kit::guest_s16(rdram, list + paus::list::item_count);
            const uint32_t items = game::kit::guest_word(rdram, list + paus::list::items);
            for (int16_t i = static_cast<int16_t>(game::kit::guest_s16(rdram, list + paus::list::cursor) + step);
                 i >= 0 && i < count; i = static_cast<int16_t>(i + step)) {
                if (game::kit::guest_s16(rdram, items + paus::item::bytes * static_cast<uint32_t>(i) +
                                                    paus::item::state) == paus::item_state::selectable) {
                    game::kit::guest_put_u16(rdram, list + paus::list::cursor, static_cast<uint16_t>(i));
                    return;
                }
            }
        };
    }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t k = 0; k < bytes; k += 4) {
            ram.write_u32(block + k, 0);
        }
        return block;
    }

    /// Loads the race (which takes the pause module) and puts it in its racing phase.
    void race_in_progress() {
        race_ = acquire(rc::module.tag());
        ASSERT_NE(race_, 0u);
        ram.write_u32(image_of(rc::module.tag(), race_) + rc_state::phase, static_cast<uint32_t>(rc::phase::racing));
        ram.write_u16(rc_globals::race_phase, 0);
        put_floats(rc_globals::race_clock, {12.5f});
    }
    /// One game frame: the pause request applied, then the race's update and draw.
    void frame(Pad input = {}) {
        pad() = input;
        if (pause_request() >= 0) {
            ram.write_u16(rc_globals::paused, static_cast<uint16_t>(pause_request()));
            pause_request() = -1;
        }
        call_slot(race_, rc::slot::update, {0});
        call_slot(race_, rc::slot::draw);
    }
    bool paused() { return ram.read_u16(rc_globals::paused) != 0; }
    float clock() { return float_at(rc_globals::race_clock); }
    uint32_t pause_list() {
        return ram.read_u32(ram.read_u32(pause_cell(paus_state::current_page)) + paus::page::lists);
    }
    uint32_t pause_cell(uint32_t offset) { return paus::module.address_of(offset); }
    int16_t cursor() { return static_cast<int16_t>(ram.read_u16(pause_list() + paus::list::cursor)); }
    /// The index in the open page of the item whose handler is the routine at `offset`.
    int16_t item_running(uint32_t offset) {
        const uint32_t items = ram.read_u32(pause_list() + paus::list::items);
        const int16_t count = static_cast<int16_t>(ram.read_u16(pause_list() + paus::list::item_count));
        for (int16_t i = 0; i < count; ++i) {
            const uint32_t handler =
                ram.read_u16(items + paus::item::bytes * static_cast<uint32_t>(i) + paus::item::handler);
            if (ram.read_u32(pause_cell(paus_state::handlers + 4 * handler)) == paus::module.address_of(offset)) {
                return i;
            }
        }
        return -1;
    }
    /// Steps the cursor to the item at `index` with the D-pad, a press and a release each.
    void move_to(int16_t index) {
        for (int guard = 0; cursor() != index && guard < 8; ++guard) {
            frame({.down = cursor() < index, .up = cursor() > index});
            frame();
        }
    }

    uint32_t race_ = 0;
    uint32_t scene_record_ = 0;
    std::vector<uint32_t> players_;
};

} // namespace pause_in_race_world
