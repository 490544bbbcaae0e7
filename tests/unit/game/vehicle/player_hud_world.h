#pragma once
// The player world with the real text path: FONT, its sprite module, STRG and CBCK from
// the program and the synthetic image's font as 'QZFT' ids 0 to 8 (the panels select 7
// and 8), the asset directory answering for real; the graphics manager a spy with a
// display-list cursor, the frame lists and the screen's height. The panels' texts go
// into the list that FONT's flush writes.
#include <set>
#include <vector>

#include "game/engine/render_core/callback_lists.h"
#include "player_world.h"
#include "synthetic_rom/font_file.h"

namespace vehicle_test {

class PlayerHudWorld : public PlayerWorld {
protected:
    static constexpr uint32_t list_bytes = 0x8000;

    static std::set<uint32_t> spied() {
        std::set<uint32_t> tags = all_neighbours();
        tags.erase(four_cc("FONT"));
        tags.erase(four_cc("CBCK"));
        return tags;
    }
    explicit PlayerHudWorld(uint32_t screen_height) : PlayerWorld(spied()), screen_height_(screen_height) {
        // The assets load for real: the fonts the panels select.
        main_segment_stand_ins_ = {{game::main_segment::qzProfAdd_address, player_profile_add, true},
                                   {game::main_segment::qzProfStart_address, player_profile_start, true},
                                   {game::main_segment::qzProfStop_address, player_profile_stop, true}};
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts;
        for (uint32_t id = 0; id <= 8; ++id) {
            fonts.push_back(synthetic_rom::font::write_font_file());
        }
        return {{four_cc("QZFT"), fonts}};
    }

    void SetUp() override {
        PlayerWorld::SetUp();
        namespace gmgr = game::engine::graphics_manager::slot;
        frame_list_ =
            call_slot(ram.read_u32(plyr_words::callback_lists), game::engine::callback_lists::slot::create, {4}).v0;
        // The viewport's draw-callback list, which the creation adds the overlay drawer to.
        callback_list_ =
            call_slot(ram.read_u32(plyr_words::callback_lists), game::engine::callback_lists::slot::create, {8}).v0;
        cursor_word_ = alloc(8);
        list_start_ = alloc(list_bytes);
        ram.write_u32(cursor_word_, list_start_);
        const uint32_t cursor = cursor_word_, frame_list = frame_list_, height = screen_height_;
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_list_cursor}] = [cursor](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cursor);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_callback_list}] = [frame_list](uint8_t* rdram,
                                                                                 trelic_context* ctx) {
            game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == 1 ? frame_list : 0);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_screen_height}] = [height](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, height);
        };
    }

    /// FONT's flush of the frame's texts into the list.
    void flush_texts() { call_slot(ram.read_u32(plyr_words::font), game::engine::font::slot::flush); }

    uint32_t screen_height_;
    uint32_t frame_list_ = 0, cursor_word_ = 0, list_start_ = 0;
};

} // namespace vehicle_test
