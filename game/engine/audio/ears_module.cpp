// AEAR's lifecycle: the number of ears from its engine parameter, the ear array, every
// ear reset with its velocity from movement, timer 106 restarted, and FVEC kept from
// the entry to the shutdown.
#include <algorithm>
#include <iterator>

#include "game/engine/audio/ears_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/clock.h"
#include "qev/translated_function.h"

namespace game::engine::ears {

namespace {

static_assert(std::size(exports) == slot::count);

/// The configured number of ears.
/// MENDED: a fifth ear's flag would land on FVEC's table word, so the count is held to the table's four.
uint16_t configured_ear_count(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, configuration_parameter);
    const uint16_t configured = block != 0 ? kit::GuestRecord(rdram, block).u16(0) : 0;
    if (configured == 0) {
        return default_ear_count;
    }
    return std::min(configured, flag_entries);
}

} // namespace

const kit::GuestModule module(kit::four_cc("AEAR"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("FVEC"), state::vector_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::ears

namespace ears_module_cpp {

using namespace game::engine::ears;
namespace kit = game::kit;
namespace main_segment = game::main_segment;

TRELIC_FUNC void qzEarEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t count = configured_ear_count(rdram, ctx);
    s.set_u16(state::ear_count, count);
    s.set_u32(state::ears, kit::engine_heap_allocate(rdram, ctx, ear::size * count));
    for (uint32_t e = 0; e < count; ++e) {
        module.call(rdram, ctx, qzEarReset_offset, {e});
        s.set_u32(automatic_flag(e), 1);
    }
    kit::GuestCall(rdram, ctx).signed_word(update_timer).call(main_segment::qzTimerReset_address);
    const double now =
        kit::GuestCall(rdram, ctx).signed_word(update_timer).call(main_segment::qzTimerElapsed_address).f0_double;
    kit::guest_put_f64(rdram, module.address_of(state::latest_update), now);
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzEarShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_heap_free(rdram, ctx, module.cells(rdram).u32(state::ears));
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzEarReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t at = ear_address(rdram, kit::Arguments(rdram, ctx).word(0) & 0xFFFFu);
    const kit::GuestRecord e(rdram, at);
    for (uint32_t k = 0; k < ear::cleared_words; ++k) {
        e.set_f32(4 * k, 0.0f);
    }
    kit::guest_put_f64(rdram, at + ear::last_update, -1.0);
}

} // namespace ears_module_cpp
