// The memory views: a viewer that shows emulated RAM on the screen as if it were a
// framebuffer, scrolled by the stick until Z or Start, and the RAM and ROM summaries,
// which gather the figures of the heap and the asset directory and show none of them.
#include <cmath>

#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/debug_display.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace debug_display_memory_cpp {

using namespace game::engine::debug_display;
using game::kit::GuestCall;

namespace {

/// The asset types a summary covers at most.
constexpr int32_t summary_types = 50;
/// The viewer's picture starts this far before the RAM it scrolled to (a framebuffer's
/// offset the video output adds back).
constexpr uint32_t shown_offset = 78400;
/// The RAM the viewer can scroll over: the first 4 MiB.
constexpr float viewed_bytes = 4194304.0f;

bool controller_goes_on(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::controller_module, cont_slot::update).v0 != 0;
}

float stick(uint8_t* rdram, trelic_context* ctx, uint32_t controller, uint32_t axis) {
    return neighbours.call(rdram, ctx, state::controller_module, cont_slot::get_stick, {controller, axis}).f0;
}

bool pressed(uint8_t* rdram, trelic_context* ctx, uint32_t controller, uint32_t mask) {
    return neighbours.call(rdram, ctx, state::controller_module, cont_slot::is_pressed, {controller, mask}).v0 != 0;
}

/// A usage report of the asset directory into the stack, whose figures go unread.
void gather_usage(uint8_t* rdram, trelic_context* ctx, uint32_t report_address) {
    game::kit::GuestStackFrame frame(ctx, 2 * 4 * summary_types + 16);
    const uint32_t tags = frame.reserve(4 * summary_types);
    const uint32_t sizes = frame.reserve(4 * summary_types);
    const uint32_t count = frame.reserve(4);
    GuestCall(rdram, ctx).word(tags).word(sizes).word(count).signed_word(summary_types).call(report_address);
}

} // namespace

TRELIC_FUNC void qzDebugMemViewer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t controller = game::kit::Arguments(rdram, ctx).word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::end_frame);
    float scroll_x = 0.0f; // 16-byte steps along a line of the screen's width
    float scroll_y = 0.0f; // such lines from the start of RAM
    for (bool going_on = controller_goes_on(rdram, ctx); going_on; going_on = controller_goes_on(rdram, ctx)) {
        const float vx = stick(rdram, ctx, controller, 0);
        const float vy = stick(rdram, ctx, controller, 1);
        scroll_x += vx * std::fabs(vx) * s.f32(state::scroll_speed_x);
        scroll_y += vy * std::fabs(vy) * s.f32(state::scroll_speed_y);
        const uint32_t width =
            neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_screen_width).v0 & 0xFFFF;
        const float line_bytes = 2.0f * static_cast<float>(width);
        const float line_steps = line_bytes * 0.0625f;
        // Past either end of a line the view goes on at the other end of the next or previous.
        if (scroll_x > line_steps) {
            scroll_x = 0.0f;
            scroll_y += 1.0f;
        } else if (scroll_x < 0.0f) {
            scroll_x = line_steps;
            scroll_y -= 1.0f;
        }
        if (scroll_y < 0.0f) {
            scroll_y = 0.0f;
        } else if (scroll_y > viewed_bytes / line_bytes) {
            scroll_y = viewed_bytes / line_bytes;
        }
        const uint32_t offset = static_cast<uint32_t>(game::engine::truncate_to_word(scroll_x)) * 16u +
                                static_cast<uint32_t>(game::engine::truncate_to_word(scroll_y)) * width * 2u;
        // The video output takes 64-byte aligned images: the start is rounded up to one.
        const uint32_t address = (offset + 0x8000003Fu) & ~0x3Fu;
        GuestCall(rdram, ctx).word(address - shown_offset).call(osViSwapBuffer_trelic);
        if (pressed(rdram, ctx, controller, button_z) || pressed(rdram, ctx, controller, button_start)) {
            break;
        }
    }
    neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::begin_frame);
}

TRELIC_FUNC void qzDebugMemSummary(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    gather_usage(rdram, ctx, game::main_segment::qzAssetGetMemUsage_address);
    GuestCall(rdram, ctx).call(game::main_segment::qzMemFreeTotal_address);
}

TRELIC_FUNC void qzDebugRomReport(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    gather_usage(rdram, ctx, game::main_segment::qzAssetGetRomUsage_address);
}

} // namespace debug_display_memory_cpp
