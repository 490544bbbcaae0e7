// The handling recorder's start and stop: the entry sets up the three tables and the
// line's first block of samples; the shutdown leaves the block allocated, as the game does.
#include "game/ai/handling_recorder.h"

#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::ai::handling_recorder {

const kit::GuestModule module(kit::four_cc("airc"), routines(), code_bytes, exports);

} // namespace game::ai::handling_recorder

namespace handling_recorder_module_cpp {

using namespace game::ai::handling_recorder;
namespace kit = game::kit;

TRELIC_FUNC void airc_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_heap_allocate(rdram, ctx, capacity_step * sample_bytes);
    // MENDED: the block was used unchecked; without one the line has no room at all, so
    // nothing is recorded.
    s.set_s32(state::capacity, block == 0 ? 0 : capacity_step);
    s.set_u32(state::samples, block);
    for (const uint32_t t : {state::throttle_table, state::brake_table, state::turning_table}) {
        module.call(rdram, ctx, airc_initTable_offset, {module.address_of(t)});
    }
}

TRELIC_FUNC void airc_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace handling_recorder_module_cpp
