// Vector editors: three numbers sharing one range, optionally bound to three
// consecutive floats of the game (mostly a colour's red, green and blue). An open
// editor steps its selected component with the Z trigger and moves it with the stick.
#include <bit>
#include <cmath>

#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_vector_editors_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t name_bytes = 30;
constexpr uint32_t component_count = 3;

uint32_t component(uint32_t index) {
    return vector_editor::components + 4 * index;
}

void copy_components(uint8_t* rdram, const GuestRecord& record, uint32_t source) {
    for (uint32_t i = 0; i < component_count; ++i) {
        record.set_f32(component(i), game::kit::guest_f32(rdram, source + 4 * i));
    }
}

} // namespace

TRELIC_FUNC void qzGuiTripleSetName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    copy_upper_case_name(rdram, ctx, args.word(0) + vector_editor::name, args.word(1), name_bytes);
}

TRELIC_FUNC void qzGuiSetVectorEditorCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u32(vector_editor::on_change, args.word(1));
}

// A colour editor's range is 0 to 1 whatever the caller gives.
TRELIC_FUNC void qzGuiSetVectorEditorValue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    float lower = std::bit_cast<float>(args.word(1));
    float upper = std::bit_cast<float>(args.word(2));
    const uint32_t defaults = args.word(3);
    const uint32_t variable = args.word(4);
    if (record.s16(vector_editor::flags) == vector_flag::colour) {
        lower = 0.0f;
        upper = 1.0f;
    }
    record.set_f32(vector_editor::min_value, lower);
    record.set_f32(vector_editor::max_value, upper);
    record.set_u32(vector_editor::bound_variable, variable);
    if (variable != 0) {
        copy_components(rdram, record, variable);
    } else if (defaults != 0) {
        // MENDED: without a variable the defaults were read even from a null address,
        // which the console faults on; the components then stay as they are.
        copy_components(rdram, record, defaults);
    }
}

TRELIC_FUNC void qzGuiTripleSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u16(vector_editor::flags, static_cast<uint16_t>(args.word(1)));
}

// Every frame while open, stick at rest or not: the callback runs each time. Full
// deflection moves the component a quarter of the range a second.
TRELIC_FUNC void qzGuiUpdateVectorEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint8_t port = static_cast<uint8_t>(args.word(1));
    const float stick = std::bit_cast<float>(args.word(2));
    if (record.s16(vector_editor::state) != editor_state::open) {
        return;
    }
    if (record.s16(vector_editor::selected) == -1) {
        record.set_u16(vector_editor::selected, 0);
    }
    if (button_pressed(rdram, ctx, port, pad::z_trigger)) {
        const int32_t next = record.s16(vector_editor::selected) + 1;
        set_s16(record, vector_editor::selected, next == 3 ? 0 : next);
    }
    const uint32_t variable = record.u32(vector_editor::bound_variable);
    if (variable != 0) {
        copy_components(rdram, record, variable);
    }
    const float lower = record.f32(vector_editor::min_value);
    const float upper = record.f32(vector_editor::max_value);
    const float step = stick * std::fabs(stick) * 0.5f * ((upper - lower) * 0.5f) * frame_time(rdram, ctx);
    const uint32_t selected = component(static_cast<uint32_t>(record.s16(vector_editor::selected)));
    float value = record.f32(selected) + step;
    // QUIRK: the lower end is tested first, so ends in the wrong order (the pool's first
    // range) make the value jump between them from frame to frame.
    if (value < lower) {
        value = lower;
    } else if (value > upper) {
        value = upper;
    }
    record.set_f32(selected, value);
    if (variable != 0) {
        for (uint32_t i = 0; i < component_count; ++i) {
            game::kit::guest_put_f32(rdram, variable + 4 * i, record.f32(component(i)));
        }
    }
    if (const uint32_t callback = record.u32(vector_editor::on_change); callback != 0) {
        game::kit::GuestCall::call_with_words(rdram, ctx, callback, {record.address()});
    }
}

} // namespace gui_toolkit_vector_editors_cpp
