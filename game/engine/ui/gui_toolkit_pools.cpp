// The pools of buttons, menu strips, menus and sliders: their first values, claiming
// the first free record, giving one back, and a record's address. Every context shares
// them; qzGuiInit resets them all.
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::gui_toolkit {

namespace {

/// Claims the first free record: its state becomes 1; `full` when none is free.
int32_t claim(uint8_t* rdram, const Pool& pool, int32_t full) {
    for (int32_t index = 0; index < pool.count; ++index) {
        const kit::GuestRecord record = pool_record(rdram, pool, index);
        if (record.s16(pool.state) == 0) {
            record.set_u16(pool.state, 1);
            return index;
        }
    }
    return full;
}

} // namespace

} // namespace game::engine::gui_toolkit

namespace gui_toolkit_pools_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

/// The index argument of a get or a free, taken as s16.
int16_t index_argument(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int16_t>(Arguments(rdram, ctx).word(0));
}

// Labels, widths and heights are left as they are.
TRELIC_FUNC void qzGuiInitButtons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t index = 0; index < button_pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, button_pool, index);
        record.set_u16(button::state, 0);
        record.set_u16(button::x0, 0);
        record.set_u16(button::x1, 65);
        record.set_u16(button::y0, 0);
        record.set_u16(button::y1, 12);
        for (const uint32_t word : {button::on_hover, button::on_select, button::on_cancel, button::slider,
                                    button::vector_editor, button::curve_editor}) {
            record.set_u32(word, 0);
        }
    }
}

TRELIC_FUNC void qzGuiAllocButton(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, claim(rdram, button_pool, button_pool.count));
}

TRELIC_FUNC void qzGuiEntryGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, pool_address(button_pool, index_argument(rdram, ctx)));
}

// Names and rectangles are left as they are.
TRELIC_FUNC void qzGuiInitMenuStrips(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t index = 0; index < menu_strip_pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, menu_strip_pool, index);
        record.set_u16(strip::state, 0);
        for (int32_t slot = 0; slot < strip::menu_slots; ++slot) {
            record.set_u32(strip::menus + 4 * static_cast<uint32_t>(slot), 0);
        }
        record.set_u16(strip::menu_count, 0);
        set_s16(record, strip::hovered, -1);
    }
}

TRELIC_FUNC void qzGuiStripAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, claim(rdram, menu_strip_pool, -1));
}

TRELIC_FUNC void qzGuiGetMenuStrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, pool_address(menu_strip_pool, index_argument(rdram, ctx)));
}

TRELIC_FUNC void qzGuiMenuPoolInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t index = 0; index < menu_pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, menu_pool, index);
        record.set_u16(menu::state, 0);
        for (int32_t slot = 0; slot < menu::button_slots; ++slot) {
            record.set_u32(menu::buttons + 4 * static_cast<uint32_t>(slot), 0);
        }
        record.set_u16(menu::button_count, 0);
        set_s16(record, menu::hovered, -1);
    }
}

TRELIC_FUNC void qzGuiAllocMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, claim(rdram, menu_pool, menu_pool.count));
}

TRELIC_FUNC void qzGuiGetMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, pool_address(menu_pool, index_argument(rdram, ctx)));
}

// The panel is centred on the screen as it is when each record is reset.
TRELIC_FUNC void qzGuiSliderPoolInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t index = 0; index < slider_pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, slider_pool, index);
        record.set_u16(slider::state, 0);
        set_s16(record, slider::flags, slider_flag::continuous);
        record.set_f32(slider::shown_value, 0.0f);
        record.set_f32(slider::value, 0.0f);
        record.set_u32(slider::bound_variable, 0);
        record.set_f32(slider::min_value, 1.0f);
        record.set_f32(slider::max_value, -1.0f);
        const int32_t width = screen_width(rdram, ctx);
        const int32_t height = screen_height(rdram, ctx);
        set_s16(record, slider::x0, static_cast<int16_t>(half(width - 180)));
        set_s16(record, slider::x1, static_cast<int16_t>(half(width + 180)));
        set_s16(record, slider::y0, static_cast<int16_t>(half(height - 40)));
        set_s16(record, slider::y1, static_cast<int16_t>(half(height + 40)));
        record.set_u32(slider::on_change, 0);
        record.set_u32(slider::value_labels, 0);
    }
}

TRELIC_FUNC void qzGuiAllocSlider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, claim(rdram, slider_pool, slider_pool.count));
}

TRELIC_FUNC void qzGuiSliderFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int16_t index = index_argument(rdram, ctx);
    // MENDED: the index was not checked, so freeing the full pool's answer (the pool's
    // count) cleared a halfword of the record past the pool; such an index is ignored.
    if (in_pool(slider_pool, index)) {
        pool_record(rdram, slider_pool, index).set_u16(slider::state, 0);
    }
}

TRELIC_FUNC void qzGuiGetSlider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, pool_address(slider_pool, index_argument(rdram, ctx)));
}

} // namespace gui_toolkit_pools_cpp
