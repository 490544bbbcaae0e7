// The curve and vector editor pools and the small setters that a button's toggle, the
// attach operations and the pool resets need of them; the editors' own update and
// drawing are not here.
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace gui_toolkit_editor_records_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

int16_t index_argument(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int16_t>(Arguments(rdram, ctx).word(0));
}

int32_t claim(uint8_t* rdram, const Pool& pool) {
    for (int32_t index = 0; index < pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, pool, index);
        if (record.s16(pool.state) == 0) {
            record.set_u16(pool.state, 1);
            return index;
        }
    }
    return pool.count;
}

/// The four s16 edges after the record in a0, from a1 on.
void store_rectangle(uint8_t* rdram, trelic_context* ctx, uint32_t first_edge) {
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    for (int i = 0; i < 4; ++i) {
        record.set_u16(first_edge + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(args.word(1 + i)));
    }
}

/// Room for a formatted title: two names and the format's own text.
constexpr uint32_t title_buffer_bytes = 128;
constexpr uint32_t title_bytes = 30;

} // namespace

TRELIC_FUNC void qzGuiCurvePoolInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t index = 0; index < curve_editor_pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, curve_editor_pool, index);
        record.set_u16(curve_editor::state, 0);
        record.set_f32(curve_editor::probe_x, 0.0f);
        record.set_f32(curve_editor::probe_min, -1.0f);
        record.set_f32(curve_editor::probe_max, 1.0f);
        record.set_f32(curve_editor::probe_y, 0.0f);
        record.set_f32(curve_editor::value_min, -1.0f);
        record.set_f32(curve_editor::value_max, 1.0f);
        record.set_u32(curve_editor::probe_variable, 0);
        set_s16(record, curve_editor::selected, -1);
        record.set_u16(curve_editor::probe_by_stick, 1);
        const int32_t width = screen_width(rdram, ctx);
        const int32_t height = screen_height(rdram, ctx);
        set_s16(record, curve_editor::x0, half(width) - 80);
        set_s16(record, curve_editor::x1, half(width) + 80);
        set_s16(record, curve_editor::y0, half(height) - 80);
        set_s16(record, curve_editor::y1, half(height) + 80);
        record.set_u32(curve_editor::on_change, 0);
        module.call(rdram, ctx, qzGuiCurveSetNames_offset,
                    {record.address(), module.address_of(state::curve_first_name),
                     module.address_of(state::curve_second_name)});
    }
}

TRELIC_FUNC void qzGuiCurveAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, claim(rdram, curve_editor_pool));
}

TRELIC_FUNC void qzGuiFreeCurveEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int16_t index = index_argument(rdram, ctx);
    // MENDED: the index was not checked, so freeing the full pool's answer (the pool's
    // count) cleared a halfword of the record past the pool; such an index is ignored.
    if (in_pool(curve_editor_pool, index)) {
        pool_record(rdram, curve_editor_pool, index).set_u16(curve_editor::state, 0);
    }
}

TRELIC_FUNC void qzGuiGetCurveEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, pool_address(curve_editor_pool, index_argument(rdram, ctx)));
}

TRELIC_FUNC void qzGuiCurveSetRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    store_rectangle(rdram, ctx, curve_editor::x0);
}

TRELIC_FUNC void qzGuiCurveSetNames(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t editor = args.word(0);
    const uint32_t first = args.word(1);
    const uint32_t second = args.word(2);
    // MENDED: the title was formatted straight into its 30 bytes, so two long names ran
    // over the state and the fields after it; it is formatted aside and cut to fit.
    {
        game::kit::GuestStackFrame frame(ctx, title_buffer_bytes);
        const uint32_t buffer = frame.reserve(title_buffer_bytes);
        neighbours.call(rdram, ctx, state::strings, strg_slot::print,
                        {buffer, module.address_of(state::curve_title_format), first, second});
        game::kit::guest_put_u8(rdram, buffer + title_bytes - 1, 0);
        game::kit::engine_copy_memory(rdram, ctx, editor + curve_editor::title, buffer, title_bytes);
    }
    copy_upper_case_name(rdram, ctx, editor + curve_editor::first_name, first, 30);
    copy_upper_case_name(rdram, ctx, editor + curve_editor::second_name, second, 30);
}

// Opening selects the first point.
TRELIC_FUNC void qzGuiSetCurveEditorState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord editor(rdram, args.word(0));
    const int16_t next = static_cast<int16_t>(args.word(1));
    if (next == editor_state::open && editor.s16(curve_editor::state) != editor_state::open) {
        editor.set_u16(curve_editor::selected, 0);
    }
    set_s16(editor, curve_editor::state, next);
}

// The panel goes through the rectangle setter, the screen size read for each edge pair.
TRELIC_FUNC void qzGuiInitVectorEditors(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t index = 0; index < vector_editor_pool.count; ++index) {
        const GuestRecord record = pool_record(rdram, vector_editor_pool, index);
        record.set_u16(vector_editor::state, 0);
        record.set_u16(vector_editor::flags, 1);
        for (uint32_t component = 0; component < 3; ++component) {
            record.set_f32(vector_editor::components + 4 * component, 0.0f);
        }
        record.set_u32(vector_editor::bound_variable, 0);
        record.set_f32(vector_editor::min_value, 1.0f);
        record.set_f32(vector_editor::max_value, -1.0f);
        set_s16(record, vector_editor::selected, -1);
        record.set_u32(vector_editor::on_change, 0);
        const int32_t x0 = half(screen_width(rdram, ctx) - 180);
        const int32_t x1 = half(screen_width(rdram, ctx) + 180);
        const int32_t y0 = half(screen_height(rdram, ctx) - 80);
        const int32_t y1 = half(screen_height(rdram, ctx) + 80);
        module.call(rdram, ctx, qzGuiTripleSetRect_offset,
                    {record.address(), static_cast<uint32_t>(x0), static_cast<uint32_t>(x1),
                     static_cast<uint32_t>(y0), static_cast<uint32_t>(y1)});
    }
}

TRELIC_FUNC void qzGuiAllocVectorEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, claim(rdram, vector_editor_pool));
}

TRELIC_FUNC void qzGuiFreeVectorEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int16_t index = index_argument(rdram, ctx);
    // MENDED: the index was not checked, so freeing the full pool's answer (the pool's
    // count) cleared a halfword of the record past the pool; such an index is ignored.
    if (in_pool(vector_editor_pool, index)) {
        pool_record(rdram, vector_editor_pool, index).set_u16(vector_editor::state, 0);
    }
}

TRELIC_FUNC void qzGuiGetVectorEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, pool_address(vector_editor_pool, index_argument(rdram, ctx)));
}

TRELIC_FUNC void qzGuiTripleSetRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    store_rectangle(rdram, ctx, vector_editor::x0);
}

TRELIC_FUNC void qzGuiSetVectorEditorState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u16(vector_editor::state, static_cast<uint16_t>(args.word(1)));
}

} // namespace gui_toolkit_editor_records_cpp
