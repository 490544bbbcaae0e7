// The pages the game's debug display mode asks for: slot 1 the task strips or the
// timing lines, slot 2 the counters, slot 9 the free heap; the pages no caller draws
// run empty routines.
#include "game/engine/ui/debug_display.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace debug_display_pages_cpp {

using namespace game::engine::debug_display;

// Word 1 picks the page and word 0 goes on to it as flags; any page number besides these two draws
// nothing. The task page gets the flags too but reads no arguments, so only the timing page
// depends on them.
TRELIC_FUNC void qzDebugDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t flags = args.word(0) & 0xFF;
    const uint32_t shown = args.word(1) & 0xFF;
    const uint32_t option = args.word(2) & 0xFF;
    if (shown == page::strips) {
        module.call(rdram, ctx, qzDebugDrawTaskPage_offset, {flags});
    } else if (shown == page::text) {
        // The option chooses the unit: 1 makes the timing page use its fine scale, any other value
        // the ordinary one.
        module.call(rdram, ctx, qzDebugDrawTimingPage_offset, {flags, option});
    }
}

TRELIC_FUNC void qzDebugDrawCounters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // These words stay whole, unlike the byte-masked ones of qzDebugDraw: qzDebugShowStatsText
    // tests bit 0x200 for its per-second column, and a byte mask would drop it.
    const uint32_t flags = args.word(0);
    const uint32_t shown = args.word(1);
    if (flags == 0) {
        return;
    }
    if (shown == page::text) {
        module.call(rdram, ctx, qzDebugShowStatsText_offset, {flags});
    } else if (shown == page::counters_other) {
        module.call(rdram, ctx, qzDebugIgnore_offset, {flags, shown});
    }
}

// Only the second argument counts here, as the page number in its low byte.
TRELIC_FUNC void qzDebugDrawFreeHeap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if ((game::kit::Arguments(rdram, ctx).word(1) & 0xFF) == page::text) {
        module.call(rdram, ctx, qzDebugFreeHeapLine_offset);
    } else {
        module.call(rdram, ctx, qzDebugNopFreeHeap_offset);
    }
}

TRELIC_FUNC void qzDebugIgnore(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzDebugNopFreeHeap(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

} // namespace debug_display_pages_cpp
