// The controller poll and the small helpers many pages share. The poll has the controller
// module read the pads, keeps one record per port (present, port, pak status) and counts the
// controllers present from port 0 up to the first empty port; it registers the pak-change
// handler again every time. The two title items that need a second controller are hidden or
// shown here, the arrows beside a value the stick changes are drawn here, and a time of the
// default records becomes seconds here.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_controllers_cpp {

using namespace game::front_end::selection;
using game::kit::guest_put_u16;
using game::kit::guest_s16;
namespace cont_slot = game::engine::controller::slot;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;

/// The title items that need a second controller.
constexpr int32_t multi_pad_items[] = {1, 2};

void set_title_item_state(uint8_t* rdram, int32_t index, int16_t value) {
    guest_put_u16(rdram,
                  module.address_of(state::title_items + static_cast<uint32_t>(index) * item::bytes + item::state),
                  static_cast<uint16_t>(value));
}

uint32_t controller_field(uint32_t port, uint32_t field) {
    return module.address_of(state::controllers + port * controller_record_bytes + field);
}

TRELIC_FUNC void slct_disableMultiPadItems(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_s32(state::controller_count, 1);
    for (const int32_t index : multi_pad_items) {
        set_title_item_state(rdram, index, item::hidden);
    }
    // A cursor on a hidden item goes to the first; no cursor (-1) stays so.
    const uint32_t first_entry = page_entry(rdram, current_page(rdram));
    const int16_t current = current_item_of(rdram, first_entry);
    if (current == multi_pad_items[0] || current == multi_pad_items[1]) {
        set_current_item(rdram, first_entry, 0);
    }
}

TRELIC_FUNC void slct_pollControllers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::controller_count, 0);
    slot_call(rdram, ctx, slot_words::controller, cont_slot::update);
    for (uint32_t port = 0; port < player_slots; ++port) {
        if (slot_call(rdram, ctx, slot_words::controller, cont_slot::is_present, {port}).v0 != 0) {
            guest_put_u16(rdram, controller_field(port, controller_record::present), 1);
            guest_put_u16(rdram, controller_field(port, controller_record::port), static_cast<uint16_t>(port));
            const uint32_t status = slot_call(rdram, ctx, slot_words::controller, cont_slot::get_pak_flags, {port}).v0;
            guest_put_u16(rdram, controller_field(port, controller_record::pak_status), static_cast<uint16_t>(status));
            guest_put_u16(rdram, controller_field(port, controller_record::pak_changed), 0);
        } else {
            // A controller pulled out keeps its last port and pak status.
            guest_put_u16(rdram, controller_field(port, controller_record::present), 0);
        }
    }
    for (uint32_t port = 0; port < player_slots; ++port) {
        if (guest_s16(rdram, controller_field(port, controller_record::present)) == 0) {
            break;
        }
        s.set_s32(state::controller_count, s.s32(state::controller_count) + 1);
    }
    slot_call(rdram, ctx, slot_words::controller, cont_slot::set_pak_callback,
              {module.address_of(slct_onPakChanged_offset)});
}

TRELIC_FUNC void slct_enableMultiPadItems(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (const int32_t index : multi_pad_items) {
        set_title_item_state(rdram, index, item::selectable);
    }
}

TRELIC_FUNC void slct_timeToSeconds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The console's multiply and add wrap.
    const int32_t whole = static_cast<int32_t>(args.word(0) * 60u + args.word(1));
    const float hundredths = static_cast<float>(args.signed_word(2)) / 100.0f;
    game::kit::return_single(ctx, static_cast<float>(whole) + hundredths);
}

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour highlighted{251, 204, 30, 255};
constexpr Colour at_rest{210, 210, 210, 255};

void draw_arrow(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, bool held, uint32_t held_text,
                uint32_t rest_text) {
    constexpr uint32_t arrow_font = 0;
    constexpr uint32_t styled = 1;
    const Colour colour = held ? highlighted : at_rest;
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), arrow_font, colour.red, colour.green, colour.blue,
               colour.alpha, module.address_of(held ? held_text : rest_text), styled});
}

int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}

TRELIC_FUNC void slct_drawItemArrows(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t x = args.signed_word(0);
    const int32_t y = args.signed_word(1);
    const uint32_t player = args.word(2);
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {0});
    const uint32_t direction = menu_call(rdram, ctx, menu_slot::horizontal_direction, {player, current_page(rdram)}).v0;
    draw_arrow(rdram, ctx, x + 2, y, direction == action::right, state::arrow_right_held, state::arrow_right);
    // The left arrow stands left of the value text, item 0 of the page's first entry.
    const uint32_t value_item = entry_item(rdram, page_entry(rdram, current_page(rdram)), 0);
    const uint32_t variant = game::kit::guest_word(rdram, globals::text_variant);
    const int32_t value_width =
        text_width(rdram, ctx, game::kit::guest_word(rdram, value_item + item::texts + 4 * variant));
    const int32_t arrow_width = text_width(rdram, ctx, module.address_of(state::arrow_width_text));
    draw_arrow(rdram, ctx, x - value_width - arrow_width - 2, y, direction == action::left, state::arrow_left_held,
               state::arrow_left);
}

static_assert(cont_slot::update == 1 && cont_slot::is_present == 2 && cont_slot::get_pak_flags == 11 &&
              cont_slot::set_pak_callback == 12);
static_assert(menu_slot::horizontal_direction == 3 && menu_slot::draw_text == 16);
static_assert(font_slot::set == 1 && font_slot::get_text_width == 6);

} // namespace selection_controllers_cpp
