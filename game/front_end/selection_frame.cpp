// The selection module's frame: the update that runs pending page actions, slides and fades
// before the idle page's own update; the draw of the page, its menu and the shared frame,
// banner and overlays; the view attachment and its callback, which paints each view's
// background; and the page mechanism (enter, leave, back to the parent) with the empty
// handlers that fill the handler table where a page needs none.
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"

namespace selection_frame_cpp {

using namespace game::front_end::selection;
using game::kit::guest_word;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace font_slot = game::engine::font::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace chan_key = game::engine::view_channels::key;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace game_slot = game::race::game_flow::slot;

static_assert(menu_slot::draw_page == 5 && menu_slot::fill_rect == 9);
static_assert(sndm_slot::suppress_cue == 56);
static_assert(gmgr_slot::sync == 29 && gmgr_slot::fill_viewport == 20);
static_assert(tanm_slot::clear == 2);
static_assert(font_slot::flush == 10);
static_assert(stat_slot::set_texture_index == 5 && stat_slot::draw_rect == 23);
static_assert(chan_slot::get == 1 && chan_key::callbacks == 6 && chan_key::end == 0);
static_assert(cbck_slot::add == 4);
static_assert(game_slot::film_roll_request == 4);

// The page sprite's routine (slct_drawPageSprite, in selection_track_select.cpp), called
// through the module's call path by its offset as the game calls it.
constexpr uint32_t draw_page_sprite_offset = 0x626C;

// The slide: 14 pixels a frame across the 320-pixel screen.
constexpr int32_t slide_left = 3;
constexpr int32_t slide_right = 4;
constexpr int32_t screen_width = 320;
constexpr int32_t slide_step = 14;

// The fade: 20 a frame up to full black, then back down.
constexpr uint8_t fade_none = 0;
constexpr uint8_t fade_back = 1;
constexpr uint8_t fade_to_black = 2;
constexpr int32_t fade_step = 20;
constexpr int32_t full_black = 255;

// The preview camera turns 10 degrees a second.
constexpr float yaw_degrees_per_second = 10.0f;
constexpr float full_turn = 360.0f;

// Sounds flagged whenever the main page is entered.
constexpr uint32_t main_page_sounds[] = {14, 219};

// What the view callback paints by clear mode.
constexpr uint32_t clear_none = 0;
constexpr uint32_t clear_black = 1;
constexpr uint32_t clear_texture = 2;
constexpr uint32_t clear_white = 3;
constexpr uint32_t clear_page_sprite = 4;
constexpr uint32_t backdrop_texture = 4;
// The pages that draw no shared screen frame and banner of their own.
constexpr uint32_t unframed_pages[] = {state::title_sequence_page, state::page_1f5b4, state::page_1f728,
                                       state::page_20160,          state::page_201bc, state::page_20218,
                                       state::new_save_page};
// The view the callback list belongs to: added as 0 with priority 5.
constexpr uint32_t callback_argument = 0;
constexpr uint32_t callback_priority = 5;

bool is_page(uint8_t* rdram, uint32_t page_offset) {
    return current_page(rdram) == image_page(page_offset);
}

void run_if_set(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    if (address != 0) {
        run_code(rdram, ctx, address);
    }
}

/// One frame of a slide: `direction` is -1 for the slide left, +1 for the slide right.
void step_slide(uint8_t* rdram, int32_t direction) {
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.u8(state::sliding) == 0) {
        // The main page keeps its cursor; every other page slides in with it on the first item.
        if (!is_page(rdram, state::main_page)) {
            set_current_item(rdram, page_entry(rdram, current_page(rdram)), 0);
        }
        s.set_u8(state::sliding, 1);
        s.set_s32(state::slide_in_x, -direction * screen_width);
        s.set_s32(state::slide_out_x, 0);
    }
    const int32_t in_x = s.s32(state::slide_in_x) + direction * slide_step;
    s.set_s32(state::slide_in_x, in_x);
    s.set_s32(state::slide_out_x, s.s32(state::slide_out_x) + direction * slide_step);
    if (direction < 0 ? in_x <= 0 : in_x >= 0) {
        s.set_s32(state::slide_in_x, 0);
        s.set_s32(state::slide_out_x, direction * screen_width);
        s.set_u8(state::sliding, 0);
        s.set_s32(state::slide_state, 0);
    }
}

TRELIC_FUNC void slct_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // Neither request clears the pending action: a later fade may run it again.
    if (s.s32(state::call_request) != 0) {
        run_if_set(rdram, ctx, s.u32(state::pending_action));
        s.set_s32(state::call_request, 0);
    }
    if (s.s32(state::action_request) != 0) {
        run_if_set(rdram, ctx, s.u32(state::pending_action));
        // The action runs first, so it may choose the direction itself.
        const uint32_t game = game::kit::GuestCall(rdram, ctx)
                                  .word(game::kit::four_cc("game"))
                                  .call(game::main_segment::qzModuleGet_address)
                                  .v0;
        s.set_u32(state::game_module, game);
        const uint32_t request_word = guest_word(rdram, game + 4 * game_slot::film_roll_request);
        guest_word(rdram, request_word) = s.u32(state::roll_direction);
        s.set_s32(state::action_request, 0);
    }

    const int32_t slide = s.s32(state::slide_state);
    if (slide == slide_left) {
        step_slide(rdram, -1);
        return;
    }
    if (slide == slide_right) {
        step_slide(rdram, +1);
        return;
    }
    const uint8_t fade = s.u8(state::fade_state);
    if (fade == fade_to_black) {
        const int32_t alpha = s.s16(state::fade_alpha) + fade_step;
        s.set_u16(state::fade_alpha, static_cast<uint16_t>(alpha));
        if (alpha > 254) {
            s.set_u16(state::fade_alpha, full_black);
            s.set_u8(state::fade_state, fade_back);
            // The page changes at full black.
            run_if_set(rdram, ctx, s.u32(state::pending_action));
        }
        return;
    }
    if (fade != fade_none) {
        // QUIRK: any state but 0 and 2 fades back, as 1 does.
        const int32_t alpha = s.s16(state::fade_alpha) - fade_step;
        s.set_u16(state::fade_alpha, static_cast<uint16_t>(alpha));
        if (alpha <= 0) {
            s.set_u16(state::fade_alpha, 0);
            s.set_u8(state::fade_state, fade_none);
        }
        return;
    }
    const uint32_t page = current_page(rdram);
    if (s.u8(state::sliding) == 0 && page != 0) {
        run_page_handler(rdram, ctx, page, page::update_handler);
    }
    float yaw = s.f32(state::camera_yaw) + yaw_degrees_per_second * game::kit::guest_f32(rdram, globals::frame_time);
    if (yaw >= full_turn) {
        yaw -= full_turn;
    }
    s.set_f32(state::camera_yaw, yaw);
}

TRELIC_FUNC void slct_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Every call may change the page, so the current one is read again after each.
    if (current_page(rdram) != 0) {
        run_page_handler(rdram, ctx, current_page(rdram), page::draw_handler);
        menu_call(rdram, ctx, menu_slot::draw_page, {current_page(rdram), 1});
        bool framed = true;
        for (const uint32_t unframed : unframed_pages) {
            framed = framed && !is_page(rdram, unframed);
        }
        if (framed) {
            module.call(rdram, ctx, slct_drawScreenFrame_offset);
            module.call(rdram, ctx, is_page(rdram, state::splash_page) ? slct_drawSplashOverlay_offset
                                                                      : slct_drawPageBanner_offset);
        }
        if (is_page(rdram, state::page_1fe60)) {
            module.call(rdram, ctx, slct_drawCarStatPanels_offset);
        }
        if (is_page(rdram, state::setup_page) || is_page(rdram, state::page_1fe04)) {
            module.call(rdram, ctx, slct_drawTrackPictures_offset);
        }
    }
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.u8(state::fade_state) != fade_none) {
        // Rows count from the bottom: the rectangle runs from the top row 240 down to 0.
        menu_call(rdram, ctx, menu_slot::fill_rect,
                  {0, 240, 320, 0, 0, 0, 0, static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::fade_alpha)))});
    }
}

TRELIC_FUNC void slct_attachView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t view = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list_word = frame.reserve(4);
    // A view the channel module does not know writes nothing: it then has no list.
    guest_word(rdram, list_word) = 0;
    slot_call(rdram, ctx, slot_words::view_channels, chan_slot::get, {view, chan_key::callbacks, list_word, chan_key::end});
    const uint32_t list = guest_word(rdram, list_word);
    if (list != 0) {
        slot_call(rdram, ctx, slot_words::callback_lists, cbck_slot::add,
                  {list, module.address_of(func_selection_004015D4_offset), callback_argument, callback_priority});
    }
}

TRELIC_FUNC void func_selection_004015D4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mode = module.cells(rdram).u16(state::clear_mode);
    switch (mode) {
    case clear_none: break;
    case clear_texture: {
        slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {backdrop_texture});
        game::kit::GuestCall rect(rdram, ctx);
        rect.signed_word(0).signed_word(320).signed_word(0).signed_word(240);
        rect.single(0.0f).single(1.0f).single(0.0f).single(1.0f);
        slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
        break;
    }
    case clear_white: slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::fill_viewport, {255, 255, 255}); break;
    case clear_page_sprite: module.call(rdram, ctx, draw_page_sprite_offset); break;
    case clear_black:
    default:
        // Modes above 4 clear to black as 1 does.
        slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::fill_viewport, {0, 0, 0});
        break;
    }
}

// Handlers for pages and items that need none: they only return.
TRELIC_FUNC void slct_emptyHandler17C8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler17D0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler17D8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// Also the mark of an empty select action: a page whose select action is this confirms nothing.
TRELIC_FUNC void slct_emptyHandler2D7C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_backToParentPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t page = current_page(rdram);
    const uint32_t parent = guest_word(rdram, page + page::parent);
    if (parent == 0) {
        return;
    }
    // QUIRK: unlike slct_leavePage, the leave handler runs before the graphics wait, and the
    // main page's sounds are not flagged on this road.
    run_page_handler(rdram, ctx, page, page::leave_handler);
    s.set_u32(state::previous_page, page);
    s.set_u32(state::current_page, parent);
    slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
    slot_call(rdram, ctx, slot_words::texture_scrolling, tanm_slot::clear);
    run_page_handler(rdram, ctx, parent, page::enter_handler);
}

TRELIC_FUNC void slct_leavePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The leave handler frees what a graphics task may still be drawing.
    slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
    slot_call(rdram, ctx, slot_words::texture_scrolling, tanm_slot::clear);
    // The page stays current: the next slct_enterPage moves it to the previous page.
    run_page_handler(rdram, ctx, current_page(rdram), page::leave_handler);
}

TRELIC_FUNC void slct_enterPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t page = game::kit::Arguments(rdram, ctx).word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t was = current_page(rdram);
    if (was != 0) {
        s.set_u32(state::previous_page, was);
    }
    s.set_u32(state::current_page, page);
    if (page == image_page(state::main_page)) {
        for (const uint32_t sound : main_page_sounds) {
            slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::suppress_cue, {sound});
        }
    }
    run_page_handler(rdram, ctx, page, page::enter_handler);
}

} // namespace selection_frame_cpp
