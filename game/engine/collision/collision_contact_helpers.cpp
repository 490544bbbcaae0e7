// Small helpers that callers apply to contacts and surfaces after a run: a segment
// contact finished in the caller's frame, a point projected on a segment's direction,
// a terrain triangle's texture attribute and flow, the side of a rectangle nearest to a
// point and a quadrant facing test. They keep no state.
#include <bit>

#include "game/engine/collision/collision_test_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_contact_helpers_cpp {

using namespace game::engine::collision_queries;
using game::kit::guest_f32;

/// The rectangle's fields: a bounding box's minimum and maximum x and y.
namespace rectangle {
constexpr uint32_t min_x = 0x00;
constexpr uint32_t min_y = 0x04;
constexpr uint32_t max_x = 0x0C;
constexpr uint32_t max_y = 0x10;
} // namespace rectangle

// Both texture queries below get their code here, so they apply the same mask to the triangle's
// surface word.
uint32_t texture_code_of(uint8_t* rdram, trelic_context* ctx, uint32_t terrain_id, uint32_t triangle) {
    return terrain_surface_word(rdram, ctx, terrain_id, triangle) & texture_code_mask;
}

TRELIC_FUNC void qzIsectHitFinish(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t hit_address = args.word(0);
    const uint32_t m = args.word(1);
    const game::kit::GuestRecord e(rdram, hit_address);
    const uint32_t seg = e.u32(hit::item);
    const float t = e.f32(hit::t);
    const Vec3 end = load_vec3(rdram, seg + segment::end);
    const Vec3 start = load_vec3(rdram, seg + segment::start);
    store_vec3(rdram, hit_address + hit::item_point,
               {start.x + t * (end.x - start.x), start.y + t * (end.y - start.y), start.z + t * (end.z - start.z)});
    transform_dir(rdram, ctx, m, hit_address + hit::normal_out, hit_address + hit::normal);
    e.set_u16(hit::finished, 1);
}

// Writes the offset of p from one end of the segment, scaled by the size of v's part along the
// segment. If v heads from start to end, the offset is taken from the start, otherwise from the
// end.
TRELIC_FUNC void qzIsectSegmentProject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t seg = args.word(0);
    const Vec3 p = load_vec3(rdram, args.word(1));
    const uint32_t v = args.word(2);
    const uint32_t out = args.word(3);
    Scratch scratch(rdram, ctx, 12);
    const uint32_t d = scratch.vector();
    vector_sub(rdram, ctx, d, seg + segment::end, seg + segment::start);
    vector_normalize(rdram, ctx, d, d);
    float s = vector_dot(rdram, ctx, d, v);
    uint32_t base = seg + segment::start;
    // For a segment from (0, 0, 0) to (4, 0, 0), v = (-2, 0, 0) and p = (1, 0, 0), s is -2. The
    // base becomes the end, s becomes 2 and the result is (-6, 0, 0). v is not normalized, so its
    // length scales the output.
    if (s <= 0.0f) {
        base = seg + segment::end;
        s = -s;
    }
    const Vec3 from = load_vec3(rdram, base);
    store_vec3(rdram, out, {(p.x - from.x) * s, (p.y - from.y) * s, (p.z - from.z) * s});
}

TRELIC_FUNC void qzIsectTriHasTextureKind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t attribute = texture_attribute(rdram, ctx, texture_code_of(rdram, ctx, args.word(0), args.word(1)));
    // Only the low 16 bits of the kind argument take part, so a caller may pass it sign-extended
    // or not.
    game::kit::return_signed(ctx, attribute == (args.word(2) & 0xFFFFu) ? 1 : 0);
}

// Returns the triangle's texture attribute in every case, and writes a flow vector to out only
// when the texture scrolls. The scroll rates u and v are turned to follow the triangle's first
// edge in the xy plane and scaled by that edge's length.
TRELIC_FUNC void qzIsectTriFlow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t terrain_id = args.word(1);
    const uint32_t triangle = args.word(2);
    const uint32_t code = texture_code_of(rdram, ctx, terrain_id, triangle);
    const uint32_t attribute = texture_attribute(rdram, ctx, code) & 0xFFFFu;

    Scratch scratch(rdram, ctx, 2 * 4 + 3 * 12);
    const uint32_t u_out = scratch.word();
    const uint32_t v_out = scratch.word();
    // With no scroll the function leaves out untouched, so a caller that reads it regardless must
    // set it beforehand.
    if (neighbours
            .call(rdram, ctx, state::text_module, game::engine::texture_binding::slot::get_scroll, {code, u_out, v_out})
            .v0 == 0) {
        game::kit::return_unsigned(ctx, attribute);
        return;
    }
    const uint32_t v0 = scratch.vector();
    const uint32_t v1 = scratch.vector();
    const uint32_t v2 = scratch.vector();
    neighbours.call(rdram, ctx, state::terr_module, game::engine::terrain::slot::surface_vertices,
                    {terrain_id, triangle, v0, v1, v2});
    const float ex = guest_f32(rdram, v1) - guest_f32(rdram, v0);
    const float ey = guest_f32(rdram, v1 + 4) - guest_f32(rdram, v0 + 4);
    const float length = math_sqrt(rdram, ctx, ex * ex + ey * ey);
    // A first edge with no extent in x and y would divide by zero. The angle is then 0, and the
    // factor length makes both outputs 0.
    const float angle = length == 0.0f ? 0.0f : math_atan2(rdram, ctx, ey / length, ex / length);
    const float cos_a = math_call(rdram, ctx, game::engine::scalar_math::slot::cos, angle);
    const float sin_a = math_call(rdram, ctx, game::engine::scalar_math::slot::sin, angle);
    const float u = guest_f32(rdram, u_out);
    const float v = guest_f32(rdram, v_out);
    // u runs along the edge and v at a right angle to it. An edge of (3, 4) has length 5, cosine
    // 0.6 and sine 0.8, so u = 1, v = 0 gives (3, 4), while u = 0, v = 1 gives (4, -3).
    game::kit::guest_put_f32(rdram, out, (cos_a * u + sin_a * v) * length);
    game::kit::guest_put_f32(rdram, out + 4, (sin_a * u - cos_a * v) * length);
    game::kit::return_unsigned(ctx, attribute);
}

// Returns 1 for the maximum x side, 2 for maximum y, -1 for minimum x and -2 for minimum y: the
// size names the axis and the sign the side. For x 0 to 10, y 0 to 4 and the point (7, 1), the
// distances in that order are 3, 3, 7 and 1, so the result is -2.
TRELIC_FUNC void qzIsectNearestRectSide(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord r(rdram, args.word(0));
    const uint32_t p = args.word(1);
    const float x = guest_f32(rdram, p);
    const float y = guest_f32(rdram, p + 4);
    // Strictly smaller wins, so on ties the earlier side stays.
    float best = r.f32(rectangle::max_x) - x;
    int32_t code = 1;
    if (r.f32(rectangle::max_y) - y < best) {
        best = r.f32(rectangle::max_y) - y;
        code = 2;
    }
    if (x - r.f32(rectangle::min_x) < best) {
        best = x - r.f32(rectangle::min_x);
        code = -1;
    }
    if (y - r.f32(rectangle::min_y) < best) {
        code = -2;
    }
    game::kit::return_signed(ctx, code);
}

// Builds a diagonal in the xy plane from the signs of x and y alone, turns it by m and tests
// whether its dot product with v exceeds the threshold. v is used at its given length, so a longer
// v passes more easily.
TRELIC_FUNC void qzIsectQuadrantFacing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t m = args.word(0);
    const float x = std::bit_cast<float>(args.word(1));
    const float y = std::bit_cast<float>(args.word(2));
    const uint32_t v = args.word(3);
    const double scale = game::kit::guest_f64(rdram, module.address_of(state::quadrant_scale));
    const double threshold = game::kit::guest_f64(rdram, module.address_of(state::quadrant_threshold));
    // Zero counts as positive on both axes: x = -3, y = 0 gives the diagonal (-scale, scale, 0).
    const double sx = x < 0.0f ? -1.0 : 1.0;
    const double sy = y >= 0.0f ? 1.0 : -1.0;
    Scratch scratch(rdram, ctx, 24);
    const uint32_t w = scratch.vector({static_cast<float>(scale * sx), static_cast<float>(scale * sy), 0.0f});
    const uint32_t turned = scratch.vector();
    transform_dir(rdram, ctx, m, turned, w);
    const float d = vector_dot(rdram, ctx, turned, v);
    game::kit::return_signed(ctx, threshold < static_cast<double>(d) ? 1 : 0);
}

} // namespace collision_contact_helpers_cpp
