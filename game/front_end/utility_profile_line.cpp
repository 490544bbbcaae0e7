// One line of the profiling overlay: a profiling slot's last measured time, scaled by
// the module's factor and formatted after a label, drawn and flushed at once in red so
// that each caller's line stands on its own.
#include "game/engine/ui/font.h"
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/profiling.h"
#include "qev/translated_function.h"

namespace utility_profile_line_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;
namespace font_slot = game::engine::font::slot;
namespace ms = game::main_segment;

constexpr double unit_scale = 1.0;
/// The key that ends the profiling query's list.
constexpr uint32_t query_list_end = 0;

TRELIC_FUNC void misc_drawProfileLine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t label = args.word(0);
    const uint32_t profiling_slot = args.word(1);
    const uint32_t y = args.word(2);
    kit::GuestStackFrame frame(ctx, profile_line_bytes + 16);
    const uint32_t last = frame.reserve(8, 8);
    const uint32_t text = frame.reserve(profile_line_bytes);

    kit::GuestCall::call_with_words(rdram, ctx, ms::qzProfQuery_address,
                                    {profiling_slot, ms::profiling::query_last, last, query_list_end});
    const double scale = kit::guest_f64(rdram, module.address_of(state::profile_scale));
    const float shown = static_cast<float>(scale * kit::guest_f64(rdram, last));
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(text)
        .word(module.address_of(state::profile_format))
        .word(label)
        .double_precision(static_cast<double>(shown))
        .call(ms::c_library::sprintf_address);

    neighbour(rdram, ctx, neighbours::font, font_slot::set, {profile_font});
    neighbour(rdram, ctx, neighbours::font, font_slot::set_colour, {255, 0, 0, 255});
    kit::GuestCall scale_call(rdram, ctx);
    neighbour(scale_call.double_precision(unit_scale).double_precision(unit_scale), neighbours::font,
              font_slot::set_scale);
    neighbour(rdram, ctx, neighbours::font, font_slot::print, {profile_x, y, text});
    neighbour(rdram, ctx, neighbours::font, font_slot::flush);
}

} // namespace utility_profile_line_cpp
