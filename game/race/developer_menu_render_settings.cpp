// The display switches of the settings page, applied to every view: a render callback,
// hung on a view's callback list when the camera sets the view up, appends the two
// dither modes to the frame's display list, sets the render-state bits and hands the
// gamma, dither and divot switches to the video interface, on every frame whether or
// not the menu was ever opened.
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu_calls.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace developer_menu_render_settings_cpp {

using namespace game::race::developer_menu;
using game::kit::guest_s32;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace feature = video_feature;

constexpr uint32_t dither_modes = 4;

/// The video features the four switches ask for, one of each pair.
uint32_t video_features(uint8_t* rdram) {
    uint32_t f = guest_s32(rdram, globals::video_gamma) != 0 ? feature::gamma_on : feature::gamma_off;
    f = guest_s32(rdram, globals::gamma_dither) != 0 ? f + feature::gamma_dither_on : f + feature::gamma_dither_off;
    f = guest_s32(rdram, globals::dither_filter) != 0 ? f + feature::dither_filter_on : f | feature::dither_filter_off;
    f = guest_s32(rdram, globals::divot_filter) != 0 ? f + feature::divot_on : f | feature::divot_off;
    return f;
}

/// A dither mode word of a four-entry table, by a switch's index.
uint32_t dither_mode(const game::kit::GuestRecord& s, uint32_t table, uint8_t* rdram, uint32_t index_word) {
    // MENDED: the index was used as it was, so a value past 3 read past the table (and far
    // past the RAM for a large one); it is the two-bit mode field's value, 0..3.
    const uint32_t index = game::kit::guest_word(rdram, index_word) % dither_modes;
    return s.u32(table + 4 * index);
}

TRELIC_FUNC void ggui_applyRenderSettings(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t list = slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_list_cursor).v0;
    game::kit::append_command(rdram, list, pipe_sync_command, 0);
    game::kit::append_command(rdram, list, colour_dither_command,
                              dither_mode(s, state::colour_dither_modes, rdram, globals::colour_dither_index));
    game::kit::append_command(rdram, list, alpha_dither_command,
                              dither_mode(s, state::alpha_dither_modes, rdram, globals::alpha_dither_index));
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_user_word_a, {all_render_bits});
    if (guest_s32(rdram, globals::keep_dither_bit) == 0) {
        slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_user_word_b, {dither_render_bit});
    }
    game::kit::GuestCall(rdram, ctx).word(video_features(rdram)).call(osViSetSpecialFeatures_trelic);
}

TRELIC_FUNC void ggui_addViewCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t view = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list_word = frame.reserve(4);
    game::kit::guest_word(rdram, list_word) = 0;
    slot_call(rdram, ctx, slot_words::channels, chan_slot::get, {view, render_callback_attribute, list_word, 0});
    slot_call(rdram, ctx, slot_words::callback_lists, cbck_slot::add,
              {game::kit::guest_word(rdram, list_word), module.address_of(ggui_applyRenderSettings_offset), 0,
               render_callback_key});
}

} // namespace developer_menu_render_settings_cpp
