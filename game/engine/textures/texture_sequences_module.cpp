// TSEQ's lifecycle: the slot pool sized from the engine parameter, the graphics
// manager and the callback lists acquired, and the frame callback on the frame-opening
// list that advances every playing slot unless playback is paused.
#include <iterator>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/textures/texture_sequences_calls.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace game::engine::texture_sequences {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

// Defined before `neighbours`, which is constructed from it: objects in one translation unit are
// initialised in the order of their definitions.
const kit::GuestModule module(kit::four_cc("TSEQ"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics_module},
    {kit::four_cc("CBCK"), state::callback_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::texture_sequences

namespace texture_sequences_module_cpp {

using namespace game::engine::texture_sequences;
namespace kit = game::kit;

namespace {

constexpr float start_rate = 1.0f;

// Asks the graphics manager through its acquired handle, so it can run only between acquire_all
// and release_all. Init and shutdown both use it, so the callback is removed from the list it was
// added to.
uint32_t frame_opening_list(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(rdram, ctx, state::graphics_module, game::engine::graphics_manager::slot::get_callback_list,
              {static_cast<uint32_t>(game::engine::graphics_manager::callback_list::begin_frame)})
        .v0;
}

} // namespace

TRELIC_FUNC void qzTexSeqInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, slot_count_parameter);
    // A missing parameter block and a configured count of zero both end in the default: 20 slots
    // of 24 bytes, a 480-byte pool.
    const uint32_t configured = block != 0 ? kit::guest_word(rdram, block) : 0;
    const uint32_t count = configured != 0 ? configured : default_slot_count;
    s.set_u32(state::slot_count, count);
    neighbours.acquire_all(rdram, ctx);
    const uint32_t slots = kit::engine_heap_allocate(rdram, ctx, count * playback::size);
    s.set_u32(state::slots, slots);
    if (slots != 0) {
        // Zeroing leaves every slot neither playing nor in use; the loop then sets the two
        // defaults that are not zero, loop mode and a rate of 1.
        kit::engine_fill_memory(rdram, ctx, slots, 0, count * playback::size);
        for (uint32_t i = 0; i < count; ++i) {
            const kit::GuestRecord slot(rdram, slots + i * playback::size);
            slot.set_u8(playback::mode, mode::loop);
            slot.set_f32(playback::rate, start_rate);
        }
    } else {
        // With a count of 0, slot_record refuses every index and the frame callback's loop makes
        // no pass, so the null pool address is never used as a base.
        s.set_u32(state::slot_count, 0); // no pool: every slot request finds none free
    }
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::add,
                    {frame_opening_list(rdram, ctx), module.address_of(qzTexSeqFrameCallback_offset), 0, 0});
    s.set_u8(state::paused, 0);
}

// The callback comes off the list first, while both handles are still held and before the pool it
// walks is freed.
TRELIC_FUNC void qzTexSeqShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::remove,
                    {frame_opening_list(rdram, ctx), module.address_of(qzTexSeqFrameCallback_offset)});
    kit::engine_heap_free(rdram, ctx, module.cells(rdram).u32(state::slots));
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzTexSeqFrameCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Only the value 1 pauses. The return comes before any slot is touched, so playback resumes
    // from the same frame and remaining time.
    if (s.u8(state::paused) == 1) {
        return;
    }
    // The bound is the same count slot_record checks against, so its result always holds a record
    // here.
    for (uint32_t i = 0; i < s.u32(state::slot_count); ++i) {
        if (slot_record(rdram, i)->u8(playback::playing) != 0) {
            module.call(rdram, ctx, qzTexSeqAdvance_offset, {i});
        }
    }
}

} // namespace texture_sequences_module_cpp
