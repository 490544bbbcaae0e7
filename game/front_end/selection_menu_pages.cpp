// The handlers that pages whose only content is a menu share through the handler table: three
// per-frame updates (with back and select fading to black, with select alone, and with back
// and select through the film roll and no cursor movement), a caption line and three info
// lines drawn with the menu, the enter handler that forgets the pending action and holds
// every latch, and a handler that does nothing. Back and select act once per press: the
// first frame of a press sets the latch, any frame without the event lets it go.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_menu_pages_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

constexpr int32_t roll_forward = 1;
constexpr int32_t roll_back = 0;
constexpr uint8_t fading_to_black = 2;
/// The sounds the page with back keeps flagged every frame.
constexpr uint32_t flagged_sounds[] = {14, 219};
/// The info text colour both draw handlers use.
constexpr uint32_t info_red = 30, info_green = 227, info_blue = 255, info_alpha = 255;
constexpr uint32_t caption_font = 1;
constexpr uint32_t caption_styled = 1;
/// The info lines' fonts: one for the first text variant, another for the others.
constexpr uint32_t info_font_first_variant = 1;
constexpr uint32_t info_font_other_variants = 11;
constexpr uint32_t info_line_count = 3;
constexpr uint32_t info_line_stride = 12; // a table of three text addresses, one per variant
constexpr int32_t screen_centre_x = 160;
constexpr uint32_t line_buffer_bytes = 64; // holds a formatted info line, terminator included

bool latch_held(uint8_t* rdram, uint32_t which) {
    return kit::guest_u8(rdram, latch_address(0, which)) != 0;
}
void set_latch(uint8_t* rdram, uint32_t which, bool held) {
    kit::guest_put_u8(rdram, latch_address(0, which), held ? 1 : 0);
}
/// Whether `action` is `wanted` in the first frame of its press; holds the latch then, lets it
/// go for any other action.
bool first_frame_of(uint8_t* rdram, uint32_t which, uint32_t action, uint32_t wanted) {
    if (action != wanted) {
        set_latch(rdram, which, false);
        return false;
    }
    if (latch_held(rdram, which)) {
        return false;
    }
    set_latch(rdram, which, true);
    return true;
}

uint32_t parent_of(uint8_t* rdram, uint32_t page_address) {
    return kit::guest_word(rdram, page_address + page::parent);
}

/// Fades to black; the module's frame runs `action` at full black.
void fade_to(uint8_t* rdram, uint32_t action) {
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::pending_action, action);
    s.set_u8(state::fade_state, fading_to_black);
    s.set_u16(state::fade_alpha, 0);
}

/// Back, for the update that fades: true when it asked to go back to the page's parent.
bool back_with_fade(uint8_t* rdram, uint32_t action, uint32_t page_address) {
    if (!first_frame_of(rdram, latch::back, action, action::back) || parent_of(rdram, page_address) == 0) {
        return false;
    }
    fade_to(rdram, handler_address(rdram, go_back_handler));
    return true;
}

/// Select, for the two updates that fade: the current item's action at full black.
void select_with_fade(uint8_t* rdram, uint32_t action, uint32_t entries) {
    if (!first_frame_of(rdram, latch::select, action, action::select)) {
        return;
    }
    // QUIRK: the cursor is not checked: the menu module answers select only while the entry
    // has a current item.
    const uint32_t at = entry_item(rdram, entries, current_item_of(rdram, entries));
    fade_to(rdram, handler_address(rdram, kit::guest_s16(rdram, at + item::handler)));
}

void navigate(uint8_t* rdram, trelic_context* ctx, uint32_t entries) {
    menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, latch::select), 0, entries});
}
uint32_t menu_action(uint8_t* rdram, trelic_context* ctx, uint32_t entries) {
    return menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entries}).v0;
}

TRELIC_FUNC void slct_updateMenuPageWithBack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t page_address = current_page(rdram);
    const uint32_t entries = page_entry(rdram, page_address);
    module.cells(rdram).set_u8(state::fade_state, 0);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::allow_all_cues);
    for (const uint32_t sound : flagged_sounds) {
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::suppress_cue, {sound});
    }
    navigate(rdram, ctx, entries);
    const uint32_t action = menu_action(rdram, ctx, entries);
    if (back_with_fade(rdram, action, page_address)) {
        return;
    }
    select_with_fade(rdram, action, entries);
}

TRELIC_FUNC void slct_updateMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t entries = page_entry(rdram, current_page(rdram));
    module.cells(rdram).set_u8(state::fade_state, 0);
    navigate(rdram, ctx, entries);
    select_with_fade(rdram, menu_action(rdram, ctx, entries), entries);
}

TRELIC_FUNC void slct_updateRollMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t page_address = current_page(rdram);
    const uint32_t entries = page_entry(rdram, page_address);
    module.cells(rdram).set_u8(state::fade_state, 0);
    const uint32_t action = menu_action(rdram, ctx, entries);
    if (first_frame_of(rdram, latch::back, action, action::back) && parent_of(rdram, page_address) != 0) {
        request_action(rdram, handler_address(rdram, go_back_handler), roll_back);
    }
    if (first_frame_of(rdram, latch::select, action, action::select) &&
        current_item_of(rdram, entries) != entry::no_item) {
        request_action(rdram, module.address_of(slct_openPage20074Cleared_offset), roll_forward);
    }
}

int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}

/// The page's text position (its first position record) and its gap between lines.
struct TextPlace {
    int32_t x, y, gap;
};
TextPlace text_place(uint8_t* rdram, uint32_t page_address) {
    const uint32_t position = kit::guest_word(rdram, page_address + page::positions);
    return {kit::guest_s16(rdram, position), kit::guest_s16(rdram, position + 2),
            kit::guest_s32(rdram, page_address + page::text_height)};
}

TRELIC_FUNC void slct_drawPageCaption(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {caption_font});
    // QUIRK: the caption is centred by the width of another text of the image.
    const int32_t width = text_width(rdram, ctx, module.address_of(state::caption_width_text));
    const int32_t height = line_height(rdram, ctx);
    const TextPlace place = text_place(rdram, current_page(rdram));
    const int32_t x = place.x - width / 2;
    const int32_t y = 2 * (place.gap + height) + place.y;
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), caption_font, info_red, info_green, info_blue,
               info_alpha, module.address_of(state::caption_text), caption_styled});
}

TRELIC_FUNC void slct_drawInfoLines(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {info_red, info_green, info_blue, info_alpha});
    slot_call(rdram, ctx, slot_words::font, font_slot::set,
              {variant == 0 ? info_font_first_variant : info_font_other_variants});
    int32_t height = line_height(rdram, ctx);
    const TextPlace place = text_place(rdram, current_page(rdram));
    int32_t y = place.y + 4 * (place.gap + height);

    kit::GuestStackFrame frame(ctx, line_buffer_bytes);
    const uint32_t buffer = frame.reserve(line_buffer_bytes);
    for (uint32_t k = 0; k < info_line_count; ++k) {
        const uint32_t text = s.u32(state::info_line_texts + info_line_stride * k + 4 * variant);
        slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
                  {buffer, module.address_of(state::info_line_formats + 4 * k), text});
        const int32_t width = text_width(rdram, ctx, buffer);
        slot_call(rdram, ctx, slot_words::font, font_slot::print,
                  {static_cast<uint32_t>(screen_centre_x - width / 2), static_cast<uint32_t>(y), buffer});
        // The line height is asked again for every line.
        height = line_height(rdram, ctx);
        y -= place.gap + height;
    }
}

TRELIC_FUNC void slct_enterMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::pending_action, 0);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
}

TRELIC_FUNC void slct_emptyHandler1A208(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2 && menu_slot::draw_text == 16);
static_assert(sndm_slot::allow_all_cues == 55 && sndm_slot::suppress_cue == 56);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9);
static_assert(strg_slot::print == 4);

} // namespace selection_menu_pages_cpp
