// Menu strips and their drop-down menus: naming and placing them, adding menus to a
// strip and buttons to a menu at fixed pitches, and the menu's hover update and draw. A
// menu is open while the pointer is on its title or on one of its buttons.
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_menus_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t name_bytes = 30;
constexpr int32_t menu_pitch = 68;
constexpr int32_t button_row = 12;
constexpr Colour title_closed{213, 215, 37, 127};
constexpr Colour title_open{213, 215, 37, 255};
constexpr Colour title_text_closed{255, 0, 0, 255};
constexpr Colour title_text_open{0, 0, 0, 255};

/// The first empty slot of `count` words from `first`, or `count` when all are taken.
int32_t first_empty_slot(const GuestRecord& record, uint32_t first, int32_t count) {
    for (int32_t slot = 0; slot < count; ++slot) {
        if (record.u32(first + 4 * static_cast<uint32_t>(slot)) == 0) {
            return slot;
        }
    }
    return count;
}

} // namespace

TRELIC_FUNC void qzGuiStripSetName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    copy_upper_case_name(rdram, ctx, args.word(0) + strip::name, args.word(1), name_bytes);
}

TRELIC_FUNC void qzGuiStripSetState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u16(strip::state, static_cast<uint16_t>(args.word(1)));
}

TRELIC_FUNC void qzGuiSetMenuStripRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    for (uint32_t i = 0; i < 4; ++i) {
        record.set_u16(strip::x0 + 2 * i, static_cast<uint16_t>(args.word(1 + static_cast<int>(i))));
    }
}

// Menu k of a strip is 65 pixels wide at a pitch of 68, from 6 past the strip's left edge.
TRELIC_FUNC void qzGuiAddMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord strip_record(rdram, args.word(0));
    const uint32_t menu_address = args.word(1);
    const int32_t slot = first_empty_slot(strip_record, strip::menus, strip::menu_slots);
    if (slot == strip::menu_slots) {
        game::kit::return_signed(ctx, slot);
        return;
    }
    strip_record.set_u32(strip::menus + 4 * static_cast<uint32_t>(slot), menu_address);
    set_s16(strip_record, strip::menu_count, strip_record.s16(strip::menu_count) + 1);
    const int32_t x0 = strip_record.s16(strip::x0) + menu_pitch * slot + 6;
    module.call(rdram, ctx, qzGuiMenuSetRect_offset,
                {menu_address, static_cast<uint32_t>(x0), static_cast<uint32_t>(x0 + 65),
                 static_cast<uint32_t>(strip_record.s16(strip::y0)), static_cast<uint32_t>(strip_record.s16(strip::y1))});
    game::kit::return_signed(ctx, slot);
}

TRELIC_FUNC void qzGuiSetMenuName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    copy_upper_case_name(rdram, ctx, args.word(0) + menu::name, args.word(1), name_bytes);
}

TRELIC_FUNC void qzGuiSetMenuState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u16(menu::state, static_cast<uint16_t>(args.word(1)));
}

// Button k takes the k-th 12-pixel row on the title's far side from y1, the first
// touching the title's y0.
TRELIC_FUNC void qzGuiAddButton(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord menu_record(rdram, args.word(0));
    const uint32_t button_address = args.word(1);
    const int32_t slot = first_empty_slot(menu_record, menu::buttons, menu::button_slots);
    if (slot == menu::button_slots) {
        game::kit::return_signed(ctx, slot);
        return;
    }
    menu_record.set_u32(menu::buttons + 4 * static_cast<uint32_t>(slot), button_address);
    set_s16(menu_record, menu::button_count, menu_record.s16(menu::button_count) + 1);
    const int32_t x0 = menu_record.s16(menu::x0);
    const int32_t top = menu_record.s16(menu::y0) - button_row * slot;
    module.call(rdram, ctx, qzGuiSetButtonRect_offset,
                {button_address, static_cast<uint32_t>(x0), static_cast<uint32_t>(x0 + 64),
                 static_cast<uint32_t>(top - 11), static_cast<uint32_t>(top)});
    game::kit::return_signed(ctx, slot);
}

// An open menu's buttons see the pointer first; the last one under it is the hovered
// one, and keeps the menu open off its title.
TRELIC_FUNC void qzGuiUpdateMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord menu_record(rdram, Arguments(rdram, ctx).word(0));
    const PointerInput input = pointer_input(rdram, ctx);
    const int32_t hovered =
        menu_record.s16(menu::state) == 2
            ? last_child_answering(rdram, ctx, menu_record, menu::buttons, menu_record.s16(menu::button_count),
                                   qzGuiUpdateButton_offset, input)
            : -1;
    set_s16(menu_record, menu::hovered, hovered);
    if (hovered >= 0) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    const bool on_title = pointer_inside(menu_record, menu::x0, input);
    menu_record.set_u16(menu::state, on_title ? 2 : 1);
    game::kit::return_signed(ctx, on_title ? 1 : 0);
}

TRELIC_FUNC void qzGuiDrawMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord menu_record(rdram, Arguments(rdram, ctx).word(0));
    const int16_t state_now = menu_record.s16(menu::state);
    if (state_now != 1 && state_now != 2) {
        return;
    }
    const bool open = state_now == 2;
    const int16_t x0 = menu_record.s16(menu::x0);
    const int16_t x1 = menu_record.s16(menu::x1);
    const int16_t y0 = menu_record.s16(menu::y0);
    const int16_t y1 = menu_record.s16(menu::y1);
    draw_panel(rdram, ctx, x0, x1, y0, y1, 2, open ? title_open : title_closed);
    draw_text_centred(rdram, ctx, x0, x1, y0, y1, menu_record.address() + menu::name,
                      open ? title_text_open : title_text_closed);
    if (open) {
        for (int32_t k = 0; k < menu_record.s16(menu::button_count); ++k) {
            module.call(rdram, ctx, qzGuiDrawButton_offset, {menu_record.u32(menu::buttons + 4 * static_cast<uint32_t>(k))});
        }
    }
}

} // namespace gui_toolkit_menus_cpp
