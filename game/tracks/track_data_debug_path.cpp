// The developer's view of the path: a window of segments around a linear index drawn as
// a ribbon of quads through the frame vertex buffer, one quad a segment across the full
// side vector each way, the colours cycling over the four of the module's table, in a
// scaled model matrix of its own and the render state of the caller's word.
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "qev/translated_function.h"

namespace track_data_debug_path_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;

namespace {

struct Colour {
    int32_t r, g, b;
};

/// Entry i mod 4 of the colour table (the drawing counts i up from 0).
Colour colour_of(uint8_t* rdram, uint32_t segment_number) {
    const uint32_t entry = segment_number % debug_path::colour_count;
    const Vec3 c = load_vec3(rdram, module.address_of(state::debug_colours + entry * debug_path::colour_bytes));
    return {truncate_to_word(c.x), truncate_to_word(c.y), truncate_to_word(c.z)};
}

/// The two vertices of a point of the ribbon: its centre-line point moved across by the
/// full side vector each way.
void add_edge(uint8_t* rdram, trelic_context* ctx, uint32_t key, Colour colour) {
    const uint32_t seg = segment_of(rdram, ctx, key);
    // MENDED: a key with no segment (past the end of the path) read one through a null pointer; it adds no vertices.
    if (seg == 0) {
        return;
    }
    const float lift = module.call(rdram, ctx, tdta_getKeyScalar_offset, {key}).f0;
    const Vec3 side = load_vec3(rdram, seg + segment::side);
    const Vec3 point = load_vec3(rdram, seg + segment::point);
    const Vec3 base{point.x + side.x * lift, point.y + side.y * lift, point.z + side.z * lift};
    for (const float d : {-1.0f, 1.0f}) {
        const auto unit = [](float v) { return static_cast<uint32_t>(truncate_to_word(v * debug_path::vertex_scale)); };
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex,
                              {unit(base.x + side.x * d), unit(base.y + side.y * d), unit(base.z + side.z * d), 0, 0,
                               static_cast<uint32_t>(colour.r), static_cast<uint32_t>(colour.g),
                               static_cast<uint32_t>(colour.b), debug_path::alpha});
    }
}

bool leaves_the_path(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    return track_key::section(next_key(rdram, ctx, key)) == track_key::none;
}

} // namespace

TRELIC_FUNC void tdta_drawTrackDebug(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    module.call(rdram, ctx, tdta_drawDebugPath_offset, {args.word(0), args.word(1), args.word(2)});
}

TRELIC_FUNC void tdta_indexWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t outputs[3] = {args.word(0), args.word(1), args.word(2)};
    const auto centre = static_cast<int32_t>(args.word(3));
    const auto width = static_cast<int32_t>(args.word(4));
    int32_t start = centre - width / 2;
    // A window that would begin before the path keeps its width from the path's start.
    if (start <= 0) {
        start = 0;
    }
    int32_t end = start + width;
    const int32_t last = module.cells(rdram).s32(state::segment_total) - 1;
    if (end >= last) {
        end = last;
    }
    const int32_t indices[3] = {start, centre, end};
    for (int k = 0; k < 3; ++k) {
        module.call(rdram, ctx, tdta_keyFromIndex_offset, {outputs[k], static_cast<uint32_t>(indices[k])});
    }
    kit::return_signed(ctx, end - start);
}

TRELIC_FUNC void tdta_drawDebugPath(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t state_word = args.word(0);
    const uint32_t centre = args.word(1);
    const uint32_t width = args.word(2);

    kit::call_module_slot(rdram, ctx, module_words::render_state, stat_slot::push, {state_word});
    kit::call_module_slot(rdram, ctx, module_words::render_state, stat_slot::clear_flags,
                          {debug_path::cleared_render_flags});
    kit::call_module_slot(rdram, ctx, module_words::render_state, stat_slot::set_texture_index,
                          {debug_path::texture_index});

    kit::GuestStackFrame frame(ctx, 2 * 64 + 3 * 4);
    const uint32_t model = frame.reserve(64);
    const uint32_t placed = frame.reserve(64);
    const float scale = module.cells(rdram).f32(state::debug_model_scale);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {model});
    kit::GuestCall(rdram, ctx)
        .word(model)
        .single(scale)
        .single(scale)
        .single(scale)
        .call_export(kit::guest_word(rdram, module_words::float_matrices), fmtx_slot::scale);
    // The model matrix is taken relative to the rendering origin before it is loaded, as
    // every world-placed matrix is.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::sub_origin, {placed, model});
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::load,
                          {placed, debug_path::matrix_flags});

    const uint32_t start = frame.reserve(4);
    const uint32_t middle = frame.reserve(4);
    const uint32_t end = frame.reserve(4);
    int32_t count = static_cast<int32_t>(module.call(rdram, ctx, tdta_indexWindow_offset, {start, middle, end, centre, width}).v0);
    // A window that reaches an end of the path has one segment fewer to draw.
    if (leaves_the_path(rdram, ctx, kit::guest_word(rdram, start)) ||
        leaves_the_path(rdram, ctx, kit::guest_word(rdram, end))) {
        count -= 1;
    }

    uint32_t current = kit::guest_word(rdram, start);
    for (int32_t i = 0; i + 1 != count; ++i) {
        // MENDED: a count of 0 or less never met i + 1, so the walk ran on past the path's end
        // without end; it stops where the path does.
        if (track_key::section(current) == track_key::none) {
            break;
        }
        const uint32_t next = next_key(rdram, ctx, current);
        const Colour colour = colour_of(rdram, static_cast<uint32_t>(i));
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_strip);
        add_edge(rdram, ctx, current, colour);
        add_edge(rdram, ctx, next, colour);
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_strip);
        current = next;
    }

    kit::call_module_slot(rdram, ctx, module_words::render_state, stat_slot::pop);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::pop);
}

} // namespace track_data_debug_path_cpp
