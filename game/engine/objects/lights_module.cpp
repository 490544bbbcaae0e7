// LGHT's lifecycle: the configuration read with its defaults, the light and ambient
// buffer pairs and the word tables allocated, every group and the fallback set from
// the module's start constants, and the frame callbacks that reset the per-frame
// state (frame-opening list) and swap the buffer pairs (after the frame's task has
// gone to the scheduler).
#include <iterator>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/objects/lights_calls.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/display_list.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::lights {

namespace {

// Stops the build if the table of exported routines and the slot numbering ever differ in length.
static_assert(std::size(exports) == slot::count);

// The blocks of the module, in the order it allocates them.
constexpr uint32_t owned_blocks[] = {
    state::current_lights,      state::other_lights,        state::current_ambients,  state::other_ambients,
    state::responses,           state::group_ambient_words, state::group_light_words, state::fallback_ambient_words,
    state::fallback_light_words};

// Offsets within a response record. The cache shares that layout, so qzLightApply can compare the
// same offset in both.
constexpr uint32_t cache_words[] = {response::ambient_base_word, response::light_word, response::ambient_word};

// Asks the graphics manager for the list each time, so registration and removal find it the same
// way.
uint32_t callback_list(uint8_t* rdram, trelic_context* ctx, int32_t which) {
    return neighbours
        .call(rdram, ctx, state::graphics_module, engine::graphics_manager::slot::get_callback_list,
              {static_cast<uint32_t>(which)})
        .v0;
}

/// A count of the configuration block as the module keeps it: its low byte, the default for 0.
uint8_t configured(uint32_t value, uint32_t fallback) {
    // The zero test looks at the full value, then the low byte is kept: 0 takes the default, 12
    // stays 12, and 300 is kept as 44.
    return static_cast<uint8_t>(value != 0 ? value : fallback);
}

} // namespace

const kit::GuestModule module(kit::four_cc("LGHT"), routines(), code_bytes, exports);

namespace {
// Pairs each neighbour's tag with the cell for its handle. The calls in this module name a
// neighbour by that cell.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics_module},
    {kit::four_cc("FVEC"), state::vector_module},
    {kit::four_cc("CBCK"), state::callback_module},
};
} // namespace

// Must stay below the definition of the module it refers to, since objects in one source file are
// constructed in order of definition.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

// The cursor cell is fetched again for each command, so no write pointer is held across calls to
// other routines.
void append(uint8_t* rdram, trelic_context* ctx, uint32_t w0, uint32_t w1) {
    const uint32_t cell =
        neighbours.call(rdram, ctx, state::graphics_module, engine::graphics_manager::slot::get_list_cursor).v0;
    kit::append_command(rdram, cell, w0, w1);
}

} // namespace game::engine::lights

namespace lights_module_cpp {

using namespace game::engine::lights;
namespace kit = game::kit;

// Order matters throughout: counts first, then neighbours, blocks, cleared responses, starting
// values and finally the frame callbacks, once the state they touch exists.
TRELIC_FUNC void qzLightInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    // The block may be absent. Each count is then passed on as 0 and takes its default.
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, configuration_parameter);
    const kit::GuestRecord config(rdram, block);
    s.set_u8(state::response_count,
             configured(block != 0 ? config.u32(configuration::response_count) : 0, default_response_count));
    s.set_u8(state::group_count,
             configured(block != 0 ? config.u32(configuration::group_count) : 0, default_group_count));
    s.set_u8(state::lights_per_group,
             configured(block != 0 ? config.u8(configuration::lights_per_group) : 0, default_lights_per_group));
    // Must precede the direction setters, which normalise through the vector module, and the
    // callback registration, which needs the other two.
    neighbours.acquire_all(rdram, ctx);

    // Read back from the byte cells so that the block sizes use exactly the counts the index
    // calculations use later.
    const uint32_t groups = s.u8(state::group_count);
    const uint32_t lights = s.u8(state::lights_per_group);
    const uint32_t responses = s.u8(state::response_count);
    // With the defaults of 40 groups and 7 lights this is 40 * 7 * 16 = 4480 bytes per light
    // buffer, and 320 per ambient buffer.
    const uint32_t light_bytes = groups * lights * light::size;
    const uint32_t ambient_bytes = groups * light::ambient_size;
    // The microcode reads these four blocks from RAM, hence the aligned allocation. The word
    // tables are only copied into commands by the processor and use the plain one.
    s.set_u32(state::current_lights, kit::engine_heap_allocate_aligned(rdram, ctx, light_bytes, buffer_alignment));
    s.set_u32(state::other_lights, kit::engine_heap_allocate_aligned(rdram, ctx, light_bytes, buffer_alignment));
    s.set_u32(state::current_ambients, kit::engine_heap_allocate_aligned(rdram, ctx, ambient_bytes, buffer_alignment));
    s.set_u32(state::other_ambients, kit::engine_heap_allocate_aligned(rdram, ctx, ambient_bytes, buffer_alignment));
    s.set_u32(state::responses, kit::engine_heap_allocate(rdram, ctx, responses * response::size));
    s.set_u32(state::group_ambient_words, kit::engine_heap_allocate(rdram, ctx, groups * responses * 4));
    // One word for each group, slot and response: with the defaults 40 * 7 * 10 * 4 = 11200 bytes,
    // the largest of the blocks.
    s.set_u32(state::group_light_words, kit::engine_heap_allocate(rdram, ctx, groups * lights * responses * 4));
    s.set_u32(state::fallback_ambient_words, kit::engine_heap_allocate(rdram, ctx, responses * 4));
    s.set_u32(state::fallback_light_words, kit::engine_heap_allocate(rdram, ctx, responses * 4));

    // Has to run before the setters below: they skip records with no references, and fresh heap
    // contents would otherwise be taken for live responses.
    for (uint32_t i = 0; i < responses; ++i) {
        response_record(rdram, i).set_s32(response::references, 0);
    }
    const uint32_t black = 0; // the bits of 0.0f
    const uint32_t start_direction = module.address_of(state::start_direction);
    // Goes over the configured slots, not just those in use. With no response live yet the colour
    // calls write no words, while the direction calls fill the current light buffer.
    for (uint32_t g = 0; g < groups; ++g) {
        for (uint32_t slot = 0; slot < lights; ++slot) {
            module.call(rdram, ctx, qzLightSetSlotColour_offset, {slot, g, black, black, black});
            module.call(rdram, ctx, qzLightSetSlotDirection_offset, {slot, g, start_direction});
        }
        module.call(rdram, ctx, qzLightSetGroupAmbient_offset, {g, black, black, black});
    }
    const uint32_t start_colour = module.address_of(state::start_colour);
    // The same three floats serve as both the fallback's light colour and its ambient colour.
    module.call(rdram, ctx, qzLightSetFallback_offset, {start_direction, start_colour, start_colour});
    // Slots and groups are handed out from 0. The current group and last response are set by
    // qzLightFrameStart instead, since they last only one frame.
    s.set_u8(state::groups_handed_out, 0);
    s.set_u8(state::slots_in_use, 0);
    s.set_u8(state::dirty, 0);
    s.set_u8(state::fallback_loaded, 0);

    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::add,
                    {callback_list(rdram, ctx, game::engine::graphics_manager::callback_list::begin_frame),
                     module.address_of(qzLightFrameStart_offset), 0, 0});
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::add,
                    {callback_list(rdram, ctx, game::engine::graphics_manager::callback_list::end_frame),
                     module.address_of(qzLightFrameEnd_offset), 0, 0});
}

TRELIC_FUNC void qzLightShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Both halves of each buffer pair are listed, so each block is freed once however often the
    // frames have swapped them.
    for (const uint32_t cell : owned_blocks) {
        kit::engine_heap_free(rdram, ctx, s.u32(cell));
    }
    // MENDED: the callbacks go too: the graphics manager outlives this module and would call into a freed block.
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::remove,
                    {callback_list(rdram, ctx, game::engine::graphics_manager::callback_list::begin_frame),
                     module.address_of(qzLightFrameStart_offset)});
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::remove,
                    {callback_list(rdram, ctx, game::engine::graphics_manager::callback_list::end_frame),
                     module.address_of(qzLightFrameEnd_offset)});
    // Comes last because removing the callbacks still calls the graphics manager and the callback
    // module.
    neighbours.release_all(rdram, ctx);
}

// Forgets what the previous frame loaded, because a new display list cannot count on it. A group
// has to be selected again each frame, or responses are applied over the fallback.
TRELIC_FUNC void qzLightFrameStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::current_group, -1);
    // No index that passes the range check equals -1, so the frame's first application never takes
    // the early return.
    s.set_s32(state::last_applied, -1);
    for (const uint32_t word : cache_words) {
        // Packed words end in a zero byte, so this value matches none of them and the first
        // comparison always finds a difference.
        s.set_u32(state::colour_cache + word, 0xFFFFFFFFu);
    }
    s.set_u8(state::fallback_loaded, 0);
}

// Swaps pointers only and copies nothing: a direction written this frame stays in the buffer the
// microcode is about to read, and the new current buffer still holds what was last written to it.
TRELIC_FUNC void qzLightFrameEnd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t lights = s.u32(state::current_lights);
    s.set_u32(state::current_lights, s.u32(state::other_lights));
    s.set_u32(state::other_lights, lights);
    // The ambient pair swaps in the same callback, so both current pointers always belong to the
    // same frame.
    const uint32_t ambients = s.u32(state::current_ambients);
    s.set_u32(state::current_ambients, s.u32(state::other_ambients));
    s.set_u32(state::other_ambients, ambients);
}

} // namespace lights_module_cpp
