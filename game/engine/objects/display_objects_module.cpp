// DOBJ's start and stop: the pool sized from engine parameter 10, the neighbours' tables,
// the per-channel distance factors and the query module's cells taken once; and the
// small slots that only keep or hand out a module cell: the query filters, a channel's
// distance factor, the frame callback's place on a channel's list, the drawn list.
#include <bit>

#include "game/engine/objects/display_objects_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::display_objects {

// Holds the cells that the module's other source files reach through `module.cells`.
const kit::GuestModule module(kit::four_cc("DOBJ"), routines(), code_bytes, exports);

namespace {
/// The neighbours in the order the entry acquires them, with their cells.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("IMTX"), state::fixed_matrix_module}, {kit::four_cc("FMTX"), state::matrix_module},
    {kit::four_cc("QUAT"), state::quaternion_module},   {kit::four_cc("FVEC"), state::vector_module},
    {kit::four_cc("STAT"), state::render_state_module}, {kit::four_cc("GMGR"), state::graphics_module},
    {kit::four_cc("MATH"), state::math_module},         {kit::four_cc("MODL"), state::model_module},
    {kit::four_cc("CHAN"), state::channel_module},      {kit::four_cc("CBCK"), state::callback_module},
    {kit::four_cc("QERY"), state::query_module},        {kit::four_cc("ISCT"), state::intersection_module},
    {kit::four_cc("TERR"), state::terrain_module},      {kit::four_cc("LGHT"), state::light_module},
};
/// The order shutdown releases them in.
constexpr uint32_t released[] = {
    kit::four_cc("FMTX"), kit::four_cc("QUAT"), kit::four_cc("FVEC"), kit::four_cc("IMTX"), kit::four_cc("STAT"),
    kit::four_cc("GMGR"), kit::four_cc("MATH"), kit::four_cc("MODL"), kit::four_cc("CHAN"), kit::four_cc("CBCK"),
    kit::four_cc("QERY"), kit::four_cc("ISCT"), kit::four_cc("TERR"), kit::four_cc("LGHT"),
};
} // namespace

// Must stay below `module` in this file: objects at namespace scope are constructed in order of
// definition, and this one is given the other.
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = released});

// The destination comes first, as in the slot it calls.
void copy_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::copy, {destination, source});
}

// The one factor is passed for all three axes, so proportions are kept.
void scale_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float scale) {
    neighbours.call(game::kit::GuestCall(rdram, ctx).word(matrix).single(scale).single(scale).single(scale),
                    state::matrix_module, fmtx_slot::scale);
}

} // namespace game::engine::display_objects

namespace display_objects_module_cpp {

using namespace game::engine::display_objects;
using game::kit::four_cc;
using game::kit::GuestRecord;


/// The query module's getters in the order the entry calls them, with the cell each fills.
constexpr std::pair<uint32_t, uint32_t> query_cells[] = {
    {qery_slot::get_keys, state::contact_depths},      {qery_slot::get_ids, state::contact_ids},
    {qery_slot::get_vectors, state::contact_normals},    {qery_slot::get_count_ptr, state::contact_count},
    {qery_slot::get_tag_ptr, state::contact_object}, {qery_slot::get_flags, state::contact_flags},
    {qery_slot::get_counter_ptr, state::pole_count},
};

/// The parameter block's word at `offset`, or `fallback` when it is 0 or unset.
int32_t pool_size(uint8_t* rdram, uint32_t parameter, uint32_t offset, int32_t fallback) {
    // A parameter address of 0 is never read. A block holding 40, 0, 0 gives a capacity of 40 and
    // the default for the other two sizes.
    const int32_t given = parameter != 0 ? game::kit::guest_s32(rdram, parameter + offset) : 0;
    return given != 0 ? given : fallback;
}

// Sets up the cells the other routines rely on. The sizes come first, because the pool is
// allocated from them, and the neighbours are acquired before the first call to one of them.
TRELIC_FUNC void qzDobjEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);
    const uint32_t parameter = game::kit::engine_parameter_block(rdram, ctx, pool_parameter);
    s.set_s32(state::capacity, pool_size(rdram, parameter, 0, default_capacity));
    s.set_s32(state::second_count, pool_size(rdram, parameter, 4, default_second_count));
    s.set_s32(state::third_count, pool_size(rdram, parameter, 8, default_third_count));
    neighbours.acquire_all(rdram, ctx);

    // The channel module writes its count straight into this module's cell, where
    // qzDobjSetDistanceScale later checks channel numbers against it.
    neighbours.call(game::kit::GuestCall(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic)
                        .word(0)
                        .word(chan_key::channel_count)
                        .word(module.address_of(state::channel_count))
                        .word(chan_key::end),
                    state::channel_module, chan_slot::get);
    const uint32_t channels = static_cast<uint32_t>(s.s32(state::channel_count));
    const uint32_t factors = game::kit::engine_heap_allocate(rdram, ctx, channels * 4);
    s.set_u32(state::distance_factors, factors);
    // MENDED: a heap without room leaves no factors (every channel counts 1.0), never a write through address 0.
    for (uint32_t channel = 0; factors != 0 && channel < channels; ++channel) {
        // A factor of 1.0 leaves the level distance as it is until qzDobjSetDistanceScale changes
        // it.
        game::kit::guest_put_f32(rdram, factors + 4 * channel, 1.0f);
    }

    // Each record gets one word in the drawn list, so a pass that draws every object once just
    // fills it.
    uint32_t capacity = static_cast<uint32_t>(s.s32(state::capacity));
    uint32_t pool = game::kit::engine_heap_allocate(rdram, ctx, capacity * dobj::bytes);
    uint32_t drawn = game::kit::engine_heap_allocate(rdram, ctx, capacity * 4);
    if (capacity != 0 && (pool == 0 || drawn == 0)) {
        // Without room for both the pool is empty: every allocation answers no object.
        game::kit::engine_heap_free(rdram, ctx, pool);
        game::kit::engine_heap_free(rdram, ctx, drawn);
        pool = drawn = capacity = 0;
        // The cell has to become 0 as well as the local, because allocation, index checks and
        // shutdown all take their bound from it.
        s.set_s32(state::capacity, 0);
    }
    // Stored before the loop below, since `object_record` finds records through this cell.
    s.set_u32(state::pool, pool);
    s.set_u32(state::drawn_list, drawn);
    // Zeroing marks each record as unused and without matrices, which is what qzDobjAlloc and
    // qzDobjShutdown test. With a capacity of 0 the length is 0 and nothing is written.
    game::kit::engine_fill_memory(rdram, ctx, pool, 0, capacity * dobj::bytes);
    game::kit::engine_fill_memory(rdram, ctx, drawn, 0, capacity * 4);
    for (uint32_t index = 0; index < capacity; ++index) {
        // An empty record is recognised by no_model, so the field is set in every record and not
        // left to the zero fill.
        object_record(rdram, index).set_u16(dobj::model, no_model);
    }
    // Nothing is allocated yet, so a frame pass visits no record; qzDobjAlloc raises the mark.
    s.set_s32(state::high_water, 0);

    s.set_u16(state::unused_half, 0);
    // Each getter is called once and its result kept in a cell, so these values are as of startup
    // and are not refreshed here afterwards.
    for (const auto& [getter, cell] : query_cells) {
        s.set_u32(cell, neighbours.call(rdram, ctx, state::query_module, getter).v0);
    }
    s.set_s32(state::object_filter, every_one);
    s.set_s32(state::part_filter, every_one);
}

// Frees the matrix arrays first, because their addresses are found only in the pool's records. The
// neighbours go last, in the order given by `released`.
TRELIC_FUNC void qzDobjShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const int32_t capacity = s.s32(state::capacity);
    // Runs over the whole capacity, not just to the high-water mark. That is sound because records
    // never allocated were zeroed at startup and so hold no matrices.
    for (int32_t index = 0; index < capacity; ++index) {
        const uint32_t matrices = object_record(rdram, static_cast<uint32_t>(index)).u32(dobj::matrices);
        if (matrices != 0) {
            game::kit::engine_heap_free(rdram, ctx, matrices);
        }
    }
    game::kit::engine_heap_free(rdram, ctx, s.u32(state::pool));
    game::kit::engine_heap_free(rdram, ctx, s.u32(state::drawn_list));
    // The factor array stays: the game never gave it back.
    neighbours.release_all(rdram, ctx);
}

// Replaces both filters together, so a caller who wants to change one must pass the other's
// present value again. The start values are every_one for both.
TRELIC_FUNC void qzDobjSetQueryFilter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    module.cells(rdram).set_s32(state::object_filter, args.signed_word(0));
    module.cells(rdram).set_s32(state::part_filter, args.signed_word(1));
}

// Reads no argument and answers 0 to every call.
TRELIC_FUNC void qzDobjStub(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

// Ties the frame pass to a channel in two steps: it asks the channel module for the channel's
// callback list, then adds qzDobjFrameCallback to that list at frame_priority.
TRELIC_FUNC void qzDobjAttachChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t list_word = frame.reserve(4);
    // The getter writes the list into `list_word` on the guest stack, so this call has to finish
    // before the word is read for the add below.
    neighbours.call(game::kit::GuestCall(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic)
                        .word(channel)
                        .word(chan_key::callback_list)
                        .word(list_word)
                        .word(chan_key::end),
                    state::channel_module, chan_slot::get);
    neighbours.call(rdram, ctx, state::callback_module, cbck_slot::add,
                    {game::kit::guest_word(rdram, list_word), module.address_of(qzDobjFrameCallback_offset), 0,
                     static_cast<uint32_t>(frame_priority)});
}

// Takes the scale as the raw bits of a float in a word argument and stores its reciprocal. A scale
// of 4 is kept as 0.25, so a squared distance of 1600 counts as 100 when the frame pass picks a
// level: larger scales pick levels as if objects were nearer.
TRELIC_FUNC void qzDobjSetDistanceScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t channel = args.signed_word(0);
    const float scale = std::bit_cast<float>(args.word(1));
    // MENDED: the game trusted its callers; a channel the array lacks is ignored here.
    if (channel < 0 || channel >= module.cells(rdram).s32(state::channel_count) ||
        module.cells(rdram).u32(state::distance_factors) == 0) {
        return;
    }
    game::kit::guest_put_f32(
        rdram, module.cells(rdram).u32(state::distance_factors) + 4 * static_cast<uint32_t>(channel), 1.0f / scale);
}

// Writes the list's address to the place the caller names and returns the number of entries, each
// a 4-byte pool index. The caller gets the live array, not a copy: the next frame pass resets the
// count, and later draws overwrite the entries from the start.
TRELIC_FUNC void qzDobjGetDrawnList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    game::kit::guest_word(rdram, game::kit::Arguments(rdram, ctx).word(0)) = s.u32(state::drawn_list);
    game::kit::return_unsigned(ctx, s.u16(state::drawn_count));
}

} // namespace display_objects_module_cpp
