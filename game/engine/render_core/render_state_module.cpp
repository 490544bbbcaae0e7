// The render state's start and stop: its module, its neighbours, its record buffers and
// its frame callback.
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/render_state_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::render_state {

// Defines the render state's module and neighbour table, and brings the module up and down.
// Start-up registers the exports, sizes and allocates a pair of look-at and highlight buffers,
// acquires the neighbours and then hooks the frame callback into the graphics manager's
// begin-frame list. Shutdown unhooks the callback while the neighbours are still held, then
// releases them and frees the buffers. The module object must be defined before the neighbour
// table, which is constructed from it.
const kit::GuestModule module(kit::four_cc("STAT"), routines(), code_bytes, exports);

namespace {

// Acquired in this order, released in `release_order`.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), neighbour_cell(acquired::graphics)},
    {kit::four_cc("GEOM"), neighbour_cell(acquired::geometry)},
    {kit::four_cc("TEXT"), neighbour_cell(acquired::textures)},
    {kit::four_cc("LGHT"), neighbour_cell(acquired::lights)},
    {kit::four_cc("CBCK"), neighbour_cell(acquired::callbacks)},
    {kit::four_cc("IMTX"), neighbour_cell(acquired::int_matrices)},
    {kit::four_cc("FMTX"), neighbour_cell(acquired::float_matrices)},
    {kit::four_cc("MATH"), neighbour_cell(acquired::math)},
};
// Holds the same eight keys as the acquire list, but CBCK is released before LGHT here, so this is
// neither the acquire order nor its reverse.
constexpr uint32_t release_order[] = {kit::four_cc("GMGR"), kit::four_cc("GEOM"), kit::four_cc("TEXT"),
                                      kit::four_cc("CBCK"), kit::four_cc("LGHT"), kit::four_cc("IMTX"),
                                      kit::four_cc("FMTX"), kit::four_cc("MATH")};

} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = release_order});

} // namespace game::engine::render_state

namespace render_state_module_cpp {

using namespace game::engine::render_state;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::engine_heap_allocate_aligned;

namespace {

namespace kit = game::kit;
namespace engine = game::engine;

// Looks up the begin-frame callback list through the graphics manager, so it works only while that
// neighbour is acquired. Start-up and shutdown both use it, which makes the removal address the
// same list as the addition.
uint32_t graphics_callback_list_1(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(kit::GuestCall(rdram, ctx).signed_word(engine::graphics_manager::callback_list::begin_frame),
              neighbour_cell(acquired::graphics), engine::graphics_manager::slot::get_callback_list)
        .v0;
}

} // namespace

TRELIC_FUNC void qzStateInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);
    int32_t look_ats = params::default_look_at_capacity;
    int32_t hilites = params::default_hilite_capacity;
    const uint32_t block = game::kit::engine_parameter_block(rdram, ctx, params::key);
    if (block != 0) {
        const GuestRecord p(rdram, block);
        // The parameter block is optional, and so is each word in it: zero keeps the default. A
        // block of {0, 12} leaves the look-at capacity alone and sets 12 highlights.
        look_ats = p.s32(0) != 0 ? p.s32(0) : look_ats;
        hilites = p.s32(4) != 0 ? p.s32(4) : hilites;
    }
    s.set_s32(state::look_at_capacity, look_ats);
    s.set_s32(state::hilite_capacity, hilites);
    for (uint32_t p = 0; p < 2; ++p) {
        // A capacity of zero or less allocates nothing and leaves the buffer cell unwritten. One
        // buffer is made for each frame parity.
        if (look_ats > 0) {
            s.set_u32(state::look_at_buffers + 4 * p,
                      engine_heap_allocate_aligned(rdram, ctx, static_cast<uint32_t>(look_ats) * look_at_size, 8));
        }
        if (hilites > 0) {
            s.set_u32(state::hilite_buffers + 4 * p,
                      engine_heap_allocate_aligned(rdram, ctx, static_cast<uint32_t>(hilites) * hilite_size, 8));
        }
    }
    // Must come before the callback is added, because that step calls through both the graphics
    // and the callbacks cells.
    neighbours.acquire_all(rdram, ctx);
    s.set_u32(state::user_word_a, 0);
    s.set_u32(state::user_word_b, 0);
    neighbours.call(GuestCall(rdram, ctx)
                        .word(graphics_callback_list_1(rdram, ctx))
                        .word(module.address_of(qzStateFrameCallback_offset))
                        .word(0)
                        .signed_word(0),
                    neighbour_cell(acquired::callbacks), game::engine::callback_lists::slot::add);
}

TRELIC_FUNC void qzStateShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    // Runs before the release for the same reason, and passes the same list and routine address
    // that start-up registered.
    neighbours.call(rdram, ctx, neighbour_cell(acquired::callbacks), game::engine::callback_lists::slot::remove,
                    {graphics_callback_list_1(rdram, ctx), module.address_of(qzStateFrameCallback_offset)});
    neighbours.release_all(rdram, ctx);
    // The record buffers go back to the heap: each load allocates them afresh.
    for (uint32_t p = 0; p < 2; ++p) {
        game::kit::engine_heap_free(rdram, ctx, s.u32(state::look_at_buffers + 4 * p));
        game::kit::engine_heap_free(rdram, ctx, s.u32(state::hilite_buffers + 4 * p));
        // Clearing the cells keeps freed addresses from being used: qzStateSetReflection returns
        // when it finds zero, and start-up does not overwrite a cell whose capacity is not
        // positive.
        s.set_u32(state::look_at_buffers + 4 * p, 0);
        s.set_u32(state::hilite_buffers + 4 * p, 0);
    }
}

} // namespace render_state_module_cpp
