// Menu input: a player's stick and buttons (as the replay module's pad hub reports them)
// turned into menu directions, the cursor of a vertical list moved once per push, and a
// value stepped with a repeat delay. While the developer GUI's menu is shown every input
// slot answers "none" and changes nothing.
#include "game/front_end/menu_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace menu_input_cpp {

using namespace game::front_end::menu;
namespace kit = game::kit;

/// Frames a held direction waits before the value stepper steps again.
constexpr uint8_t repeat_wait = 3;

bool selectable(uint8_t* rdram, uint32_t items, int32_t index) {
    const int16_t k = kit::guest_s16(rdram, items + item::bytes * static_cast<uint32_t>(index) + item::kind);
    return k != kind::inactive && k != kind::hidden;
}

/// The next selectable item from the cursor, one way round the list with wrapping.
void step_cursor(uint8_t* rdram, uint32_t list_address, int32_t step) {
    const kit::GuestRecord l(rdram, list_address);
    const int32_t count = l.s16(list::count);
    const uint32_t items = l.u32(list::items);
    // MENDED: a list without a selectable item (or without items) sent the search round
    // for ever; after one lap the cursor stays where it was.
    int32_t c = l.s16(list::cursor);
    for (int32_t tries = 0; tries < count; ++tries) {
        c += step;
        if (c < 0) {
            c = count - 1;
        } else if (c >= count) {
            c = 0;
        }
        if (selectable(rdram, items, c)) {
            l.set_u16(list::cursor, static_cast<uint16_t>(c));
            return;
        }
    }
}

TRELIC_FUNC void menu_navigateVertical(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t latches = args.word(0);
    const int32_t player = static_cast<int16_t>(args.word(1));
    const uint32_t list_address = args.word(2);
    if (developer_menu_shown(rdram, ctx)) {
        kit::return_unsigned(ctx, direction::none);
        return;
    }
    const kit::GuestRecord e(rdram, latches + latch::bytes * static_cast<uint32_t>(player));
    const kit::GuestRecord s = module.cells(rdram);
    const float y = stick(rdram, ctx, player, stick_y);
    if (y > s.f32(state::up_threshold) || pressed(rdram, ctx, player, button::up)) {
        if (e.u8(latch::up) == 0) {
            e.set_u8(latch::up, 1);
            step_cursor(rdram, list_address, -1);
        }
        e.set_u8(latch::down, 0);
        kit::return_unsigned(ctx, direction::up);
        return;
    }
    if (y < s.f32(state::down_threshold) || pressed(rdram, ctx, player, button::down)) {
        if (e.u8(latch::down) == 0) {
            e.set_u8(latch::down, 1);
            step_cursor(rdram, list_address, 1);
        }
        e.set_u8(latch::up, 0);
        kit::return_unsigned(ctx, direction::down);
        return;
    }
    e.set_u8(latch::up, 0);
    e.set_u8(latch::down, 0);
    kit::return_unsigned(ctx, direction::none);
}

TRELIC_FUNC void menu_getConfirmOrBack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t player = args.signed_word(0);
    const uint32_t lists = args.word(1);
    uint32_t answer = direction::none;
    if (developer_menu_shown(rdram, ctx)) {
        answer = direction::none;
    } else if (held(rdram, ctx, player, button::b)) {
        // Back comes first, so that it works for a list that takes no input.
        answer = direction::back;
    } else if (list_inactive(rdram, player_list(lists, player))) {
        answer = direction::none;
    } else if (held(rdram, ctx, player, button::a) || held(rdram, ctx, player, button::start)) {
        answer = direction::accept;
    }
    kit::return_unsigned(ctx, answer);
}

TRELIC_FUNC void menu_getHorizontalDirection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t player = args.signed_word(0);
    const uint32_t page_address = args.word(1);
    if (developer_menu_shown(rdram, ctx) ||
        list_inactive(rdram, player_list(kit::guest_word(rdram, page_address + page::lists), player))) {
        kit::return_unsigned(ctx, direction::none);
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const float x = stick(rdram, ctx, player, stick_x);
    uint32_t answer = direction::none;
    if (x < s.f32(state::left_threshold) || held(rdram, ctx, player, button::left)) {
        answer = direction::left;
    } else if (x > s.f32(state::right_threshold) || held(rdram, ctx, player, button::right)) {
        answer = direction::right;
    }
    kit::return_unsigned(ctx, answer);
}

TRELIC_FUNC void menu_getTriggerDirection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t player = args.signed_word(0);
    const uint32_t page_address = args.word(1);
    uint32_t answer = direction::none;
    if (developer_menu_shown(rdram, ctx) ||
        list_inactive(rdram, player_list(kit::guest_word(rdram, page_address + page::lists), player))) {
        answer = direction::none;
    } else if (held(rdram, ctx, player, button::l)) {
        answer = direction::left_trigger;
    } else if (held(rdram, ctx, player, button::r)) {
        answer = direction::right_trigger;
    }
    kit::return_unsigned(ctx, answer);
}

// Player 0 always: one countdown serves every caller.
TRELIC_FUNC void menu_stepValueWithRepeat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t value = args.word(0);
    const int32_t max = args.signed_word(1);
    const int32_t step = args.signed_word(2);
    const uint32_t page_address = args.word(4);
    const kit::GuestRecord s = module.cells(rdram);
    const uint8_t countdown = s.u8(state::repeat_countdown);
    if (countdown != 0) {
        s.set_u8(state::repeat_countdown, static_cast<uint8_t>(countdown - 1));
        return;
    }
    const uint32_t d = module.call(rdram, ctx, menu_getHorizontalDirection_offset, {0, page_address}).v0;
    const int32_t v = kit::guest_s32(rdram, value);
    // QUIRK: the lower bound is a test for zero, not a clamp; callers step by divisors of the range.
    if (d == direction::left && v != 0) {
        kit::guest_word(rdram, value) = static_cast<uint32_t>(v - step);
        s.set_u8(state::repeat_countdown, repeat_wait);
    } else if (d == direction::right && v < max) {
        kit::guest_word(rdram, value) = static_cast<uint32_t>(v + step);
        s.set_u8(state::repeat_countdown, repeat_wait);
    }
}

} // namespace menu_input_cpp
