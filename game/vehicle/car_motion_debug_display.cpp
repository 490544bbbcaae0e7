// The focus car's debug geometry, drawn in the scene with the frame vertex buffer under
// matrices loaded relative to the view origin: the level gauge (a box up to the part of a
// value beyond its limit and a pointer from the box to the value), an arrow along a vector,
// the probe ahead of the car with its hit, and the four wheels' force gauges.
#include <cmath>

#include "game/engine/collision/collision_query_records.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_debug_display_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;

namespace {

// Draws the debug shapes by loading matrices and then calling one primitive, the level gauge,
// which works in flat local coordinates under whatever matrix is current. The probe display and
// the wheel display each save the render state, load the car's pose with a scale, draw, and
// restore everything in reverse order. The arrow loads its own pose and expects the render state
// to be prepared by its caller. Every matrix load is paired with a pop, so a new load or an early
// return must keep that balance.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t row_bytes = 16;
constexpr uint32_t position_row = 3 * row_bytes;
constexpr uint32_t vec_bytes = 12;
constexpr uint32_t relative_load = 3; // FMTX's load flags of a scene matrix
constexpr uint32_t pushed_load = 1;   // ... of one multiplied onto it
constexpr uint32_t cleared_render_bits = 0x300000;
constexpr uint32_t opaque = 255;
constexpr uint32_t all_kinds = 0xFF;
// Byte offsets motn_drawArrow reads from its record; the probe display hands it the hit record its
// sweep filled.
constexpr uint32_t hit_point = 0x14;
constexpr uint32_t hit_direction = 0x34;

struct Colour {
    uint32_t red, green, blue;
};
constexpr Colour arrow_colour{0, 0, 255};
constexpr Colour hit_colour{255, 0, 0};
constexpr Colour clear_colour{0, 255, 0};

/// The probe's start ahead of the car, in its axes.
constexpr float probe_forward = 2.0f;
constexpr float probe_up = 0.35f;
/// The wheel gauges' screen offsets, wheels 0 to 3.
constexpr float wheel_gauge_offsets[4][2] = {{70.0f, 180.0f}, {-70.0f, 180.0f}, {90.0f, -150.0f}, {-90.0f, -150.0f}};

kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}
void dgeo(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    kit::call_module_slot(rdram, ctx, neighbours::frame_vertices, slot, words);
}
void stat(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    kit::call_module_slot(rdram, ctx, neighbours::render_state, slot, words);
}

/// A float as the code stores it in a halfword: truncated, then sign-extended from 16 bits.
uint32_t halfword(float value) {
    // Keeps the low 16 bits of the whole number: -1.5 gives -1, while 70000 wraps to 4464.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(game::engine::truncate_to_word(value))));
}
uint32_t negated(uint32_t half) {
    // Expects a word that is already sign-extended. The negation is done in 32 bits, so -32768
    // becomes 32768 and does not wrap.
    return static_cast<uint32_t>(-static_cast<int32_t>(half));
}
uint32_t signed_half(uint32_t word) {
    // Drops the upper half and extends bit 15: 0x0001FFFF becomes -1.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word)));
}

void vertex(uint8_t* rdram, trelic_context* ctx, uint32_t x, uint32_t y, Colour colour) {
    dgeo(rdram, ctx, dgeo_slot::add_vertex, {x, y, 0, 0, 0, colour.red, colour.green, colour.blue, opaque});
}

void level_gauge(uint8_t* rdram, trelic_context* ctx, float value, float limit, Colour colour) {
    kit::GuestCall call(rdram, ctx);
    // The order must match the way motn_drawLevelGauge takes its arguments: two singles, then
    // three colour words.
    call.single(value).single(limit).word(colour.red).word(colour.green).word(colour.blue);
    module.call(call, motn_drawLevelGauge_offset);
}

/// Loads `m` relative to the view origin, then a uniform scale of `scale` onto it.
void load_scaled(uint8_t* rdram, trelic_context* ctx, uint32_t m, float scale, uint32_t scratch) {
    // Leaves two matrices loaded, the pose and the scale, so the caller owes two pops. The matrix
    // at `m` is only a source; the results go to `scratch`.
    fmtx(rdram, ctx, fmtx_slot::sub_origin, {scratch, m});
    fmtx(rdram, ctx, fmtx_slot::load, {scratch, relative_load});
    fmtx(rdram, ctx, fmtx_slot::identity, {scratch});
    fmtx(rdram, ctx, fmtx_slot::scale, {scratch, bits(scale), bits(scale), bits(scale)});
    fmtx(rdram, ctx, fmtx_slot::load, {scratch, pushed_load});
}

// Saves the render state before changing it; the caller must end with the matching pop.
void begin_drawing(uint8_t* rdram, trelic_context* ctx) {
    stat(rdram, ctx, stat_slot::push);
    stat(rdram, ctx, stat_slot::begin_frame);
    stat(rdram, ctx, stat_slot::clear_flags, {cleared_render_bits});
}

} // namespace

// Lengths are drawn at 100 units to one unit of value, along y from the origin of the current
// matrix. The pointer's tip is at the value itself, and its base is at the end of the box.
TRELIC_FUNC void motn_drawLevelGauge(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float v = args.single();
    const float limit = args.single();
    const uint32_t red = signed_half(args.word());
    const uint32_t green = signed_half(args.word());
    const uint32_t blue = signed_half(args.word());
    const Colour colour{red, green, blue};

    float beyond = 0.0f;
    // With v = 3 and limit = 2 the excess is 1, so the box ends at 100; v = -3 mirrors it to -100.
    // Strictly between the limits the excess stays 0 and the box is flat.
    if (v >= limit && limit > 0.0f) {
        beyond = v - limit;
    } else if (v <= -limit) {
        beyond = v + limit;
    }
    // Coordinates pass through a signed halfword, so a value has to stay within about 327 either
    // way or it wraps.
    const uint32_t top = halfword(beyond * 100.0f);
    const uint32_t half_width = halfword(limit * 100.0f / 2.0f);
    dgeo(rdram, ctx, dgeo_slot::mark_fan);
    // The corners go round the edge of the rectangle in turn, which a fan needs to fill it.
    vertex(rdram, ctx, negated(half_width), 0, colour);
    vertex(rdram, ctx, negated(half_width), top, colour);
    vertex(rdram, ctx, half_width, top, colour);
    vertex(rdram, ctx, half_width, 0, colour);
    dgeo(rdram, ctx, dgeo_slot::draw_fan);

    // The pointer's base is twice as wide as the box. For v = 3 and limit = 2 it runs from -200 to
    // 200 at height 100, with the tip at 300.
    const uint32_t width = halfword(limit * 100.0f);
    dgeo(rdram, ctx, dgeo_slot::mark_fan);
    vertex(rdram, ctx, negated(width), top, colour);
    vertex(rdram, ctx, 0, halfword(v * 100.0f), colour);
    vertex(rdram, ctx, width, top, colour);
    dgeo(rdram, ctx, dgeo_slot::draw_fan);
}

// Builds a frame whose second row is the record's direction and whose position is the record's
// point, then draws a gauge along that row. The length is fixed and does not follow the size of
// the direction.
TRELIC_FUNC void motn_drawArrow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 8);
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    const uint32_t scratch = frame.reserve(matrix_bytes, 8);
    const uint32_t row0 = m, row1 = m + row_bytes, row2 = m + 2 * row_bytes;
    // The identity also supplies the starting side rows, (1, 0, 0) and (0, 0, 1), which the cross
    // products below use as helpers.
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    copy_vector(rdram, ctx, m + position_row, record + hit_point);
    copy_vector(rdram, ctx, row1, record + hit_direction);
    const float dz = kit::guest_f32(rdram, record + hit_direction + 8);
    // The helper axis must not be parallel to the direction, or the cross product vanishes. A
    // near-vertical direction such as (0, 0, 1) therefore starts from row 0, giving row 2 = (0,
    // -1, 0); flatter ones start from row 2.
    if (static_cast<double>(std::fabs(dz)) >= constant_f64(rdram, state::arrow_vertical_limit)) {
        cross(rdram, ctx, row2, row0, row1);
        cross(rdram, ctx, row0, row1, row2);
    } else {
        cross(rdram, ctx, row0, row1, row2);
        cross(rdram, ctx, row2, row0, row1);
    }
    // Crossing with a helper that is not perpendicular gives a short row: (0, 0.6, 0.8) with (0,
    // 0, 1) gives length 0.6, which would squash the arrow.
    for (const uint32_t row : {row0, row1, row2}) {
        normalise(rdram, ctx, row);
    }
    fmtx(rdram, ctx, fmtx_slot::sub_origin, {scratch, m});
    fmtx(rdram, ctx, fmtx_slot::load, {scratch, relative_load});
    const float scale = constant(rdram, state::arrow_scale);
    fmtx(rdram, ctx, fmtx_slot::identity, {scratch});
    fmtx(rdram, ctx, fmtx_slot::scale, {scratch, bits(scale), bits(scale), bits(scale)});
    fmtx(rdram, ctx, fmtx_slot::load, {scratch, pushed_load});
    level_gauge(rdram, ctx, 3.0f, constant(rdram, state::arrow_gauge_limit), arrow_colour);
    // One pop for the scale and one for the pose.
    fmtx(rdram, ctx, fmtx_slot::pop);
    fmtx(rdram, ctx, fmtx_slot::pop);
}

// Works out the probe's two ends, sweeps between them, and then draws a gauge coloured by the
// result, plus an arrow at the hit.
TRELIC_FUNC void motn_drawProbeDisplay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    // The total must cover every reserve below; the extra 8 bytes leave room for alignment.
    kit::GuestStackFrame frame(ctx, 4 * matrix_bytes + vec_bytes + game::engine::collision_queries::hit::size + 8);
    const uint32_t t = frame.reserve(matrix_bytes, 8);
    const uint32_t e = frame.reserve(matrix_bytes, 8);
    const uint32_t turn = frame.reserve(matrix_bytes, 8);
    const uint32_t scratch = frame.reserve(matrix_bytes, 8);
    const uint32_t unit = frame.reserve(vec_bytes);
    const uint32_t hit = frame.reserve(game::engine::collision_queries::hit::size);
    const kit::GuestRecord cells = module.cells(rdram);
    const uint32_t probe = module.address_of(state::probe_vector);

    fmtx(rdram, ctx, fmtx_slot::copy, {t, r + car::transform});
    fmtx(rdram, ctx, fmtx_slot::translate, {t, bits(0.0f), bits(probe_forward), bits(probe_up)});
    // The end pose starts from the start pose, so the probe vector is applied in the same axes.
    // The sweep uses just the position rows of both.
    fmtx(rdram, ctx, fmtx_slot::copy, {e, t});
    fmtx(rdram, ctx, fmtx_slot::translate,
         {e, cells.u32(state::probe_vector), cells.u32(state::probe_vector + 4), cells.u32(state::probe_vector + 8)});
    const float length = vector_length(rdram, ctx, probe);
    for (uint32_t j = 0; j < 3; ++j) {
        // The probe vector must not be zero, since its length is the divisor: (0, 3, 4) becomes
        // (0, 0.6, 0.8).
        kit::guest_put_f32(rdram, unit + 4 * j, cells.f32(state::probe_vector + 4 * j) / length);
    }
    const float angle = kit::call_module_slot(rdram, ctx, neighbours::utility, misc_slot::vec3_angle,
                                              {unit, module.address_of(state::probe_reference)})
                            .f0;
    const uint32_t scene = kit::export_slot(rdram, kit::guest_word(rdram, neighbours::scene), scen_slot::scene_record);
    const auto found = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::sweep_nearest,
                              {t + position_row, e + position_row, 0, all_kinds,
                               kit::guest_word(rdram, car_record(rdram, r).u32(car::owner) + owner::object_set),
                               kit::guest_u8(rdram, scene + game::world::scene::scene_record::terrain_id), hit})
            .v0);

    begin_drawing(rdram, ctx);
    load_scaled(rdram, ctx, t, constant(rdram, state::probe_scale), scratch);
    const Colour colour = found >= 1 ? hit_colour : clear_colour;
    fmtx(rdram, ctx, fmtx_slot::identity, {turn});
    fmtx(rdram, ctx, fmtx_slot::translate, {turn, bits(0.0f), bits(length), bits(0.0f)});
    fmtx(rdram, ctx, fmtx_slot::rotate,
         {turn, bits(angle * constant(rdram, state::probe_angle_factor)), game::engine::float_matrices::axis::x});
    // Third matrix on the stack, above the two from load_scaled. It is popped by itself before the
    // arrow is drawn.
    fmtx(rdram, ctx, fmtx_slot::load, {turn, pushed_load});
    level_gauge(rdram, ctx, length, constant(rdram, state::probe_gauge_limit), colour);
    fmtx(rdram, ctx, fmtx_slot::pop);
    // The sweep has to report something before the hit record is handed on, as nothing else here
    // fills it.
    if (found != 0) {
        module.call(rdram, ctx, motn_drawArrow_offset, {hit});
    }
    fmtx(rdram, ctx, fmtx_slot::pop);
    fmtx(rdram, ctx, fmtx_slot::pop);
    stat(rdram, ctx, stat_slot::pop);
}

// All four wheels share one saved render state and one scaled car pose; each gauge call adds and
// removes its own matrices on top.
TRELIC_FUNC void motn_drawWheelForces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, matrix_bytes + 8);
    const uint32_t scratch = frame.reserve(matrix_bytes, 8);
    begin_drawing(rdram, ctx);
    load_scaled(rdram, ctx, r + car::transform, constant(rdram, state::wheel_display_scale), scratch);
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        const kit::GuestRecord w(rdram, wheel_address(r, k));
        kit::GuestCall gauge(rdram, ctx);
        gauge.single(w.f32(wheel::traction)).single(w.f32(wheel::force));
        // These two force components go as raw bits, and motn_drawDebugGauges takes them back as
        // singles. The order sets their meaning there: traction picks the colour, and the three
        // forces set the strip lengths.
        gauge.word(w.u32(wheel::force + 4)).word(w.u32(wheel::force + 8));
        // The offsets have the same signs as the contact arms from motn_initWheel, so a gauge
        // appears on its wheel's side.
        gauge.single(wheel_gauge_offsets[k][0]).single(wheel_gauge_offsets[k][1]);
        module.call(gauge, motn_drawDebugGauges_offset);
    }
    fmtx(rdram, ctx, fmtx_slot::pop);
    fmtx(rdram, ctx, fmtx_slot::pop);
    stat(rdram, ctx, stat_slot::pop);
}

} // namespace car_motion_debug_display_cpp
