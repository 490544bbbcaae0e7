// Segment tests against the terrain's triangles and the ground plane z = 0. The triangle
// test passes over triangles whose texture cars drive through, and among triangles met
// within the module's tolerance of the best so far it takes only those that face the
// motion, so a slightly farther triangle can win over a nearer one seen from behind.
#include <cmath>

#include "game/engine/collision/collision_test_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_segment_terrain_cpp {

using namespace game::engine::collision_queries;
using game::kit::guest_f32;
using game::kit::guest_s32;
using game::kit::guest_word;

/// Texture attributes of surfaces that cars pass through.
constexpr uint32_t pass_attributes[] = {10, 17, 29};

// The direction is the full, unnormalised span from start to end, so t = 1 lands on the end point.
Vec3 along(const Vec3& b, const Vec3& dir, float t) {
    return {b.x + t * dir.x, b.y + t * dir.y, b.z + t * dir.z};
}

// Returns 1 if the texture's attribute is in the fixed list, or else if the code itself is in the
// module's pass codes. The triangle loop below calls it for each candidate within reach.
TRELIC_FUNC void qzIsectIsPassTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t code = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t attribute = texture_attribute(rdram, ctx, code);
    for (const uint32_t pass : pass_attributes) {
        if (attribute == pass) {
            game::kit::return_signed(ctx, 1);
            return;
        }
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    // The count is signed, so zero or a negative value skips the loop and the answer is 0.
    const int32_t count = s.s32(state::pass_code_count);
    // MENDED: a count above the five pass codes reads no further than the array.
    for (int32_t i = 0; i < count && static_cast<uint32_t>(i) < pass_code_capacity; ++i) {
        if (s.u32(state::pass_codes + 4 * static_cast<uint32_t>(i)) == code) {
            game::kit::return_signed(ctx, 1);
            return;
        }
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzIsectSegmentTerrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t a = args.word(1);
    const uint32_t flags = args.word(2);
    const uint32_t terrain_id = args.word(3);
    const uint32_t hit_address = args.word(4);
    const bool resolve = (args.word(5) & 0xFFFFu) != 0;
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u16(state::touched_count, 0);

    const Vec3 start = load_vec3(rdram, b);
    const Vec3 end = load_vec3(rdram, a);
    const bool local = (flags & segment::local_flag) != 0;
    // Five words and three vectors (direction, normal, point) are taken from this block; another
    // temporary needs a larger size.
    Scratch scratch(rdram, ctx, 5 * 4 + 3 * 12);
    const uint32_t ids_out = scratch.word();
    const uint32_t t_out = scratch.word();
    const uint32_t normals_out = scratch.word();
    const uint32_t aux1_out = scratch.word();
    const uint32_t height = scratch.word();
    uint32_t n = 0;
    // The terrain module's query gives no normals, so that path works them out per triangle; the
    // local query supplies normals and aux1.
    if (!local) {
        n = neighbours
                .call(rdram, ctx, state::terr_module, game::engine::terrain::slot::query_segment_pieces,
                      {terrain_id, bits(start.x), bits(start.y), bits(start.z), bits(end.x), bits(end.y), bits(end.z),
                       ids_out, t_out})
                .v0;
    } else {
        n = module.call(rdram, ctx, qzIsectLocalQuery_offset, {4, b, a, ids_out, t_out, normals_out, 0, aux1_out}).v0;
    }
    // Leaving here also keeps the mean below from dividing by zero.
    if (n == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t ids = guest_word(rdram, ids_out);
    const uint32_t ts = guest_word(rdram, t_out);
    const uint32_t normals = local ? guest_word(rdram, normals_out) : 0;
    const uint32_t aux1s = local ? guest_word(rdram, aux1_out) : 0;

    float target = 1.0f;
    if (resolve) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            sum += guest_f32(rdram, ts + 4 * i);
        }
        // Crossings that gather near the start, with a mean below 0.5, turn the search toward the
        // end of the segment.
        if (sum / static_cast<float>(n) < 0.5f) {
            target = 0.0f;
        }
    }
    const uint32_t dir_address = scratch.vector();
    vector_sub(rdram, ctx, dir_address, a, b);
    const Vec3 dir = load_vec3(rdram, dir_address);
    const float tolerance = s.f32(state::triangle_tolerance);
    const uint32_t normal = scratch.vector();

    float best = target;
    int32_t chosen = -1;
    int32_t aux = 0;
    // A single pass is enough, as passed-over triangles are just skipped and, unlike models, not
    // noted in the touched list.
    for (uint32_t i = 0; i < n; ++i) {
        const float t = guest_f32(rdram, ts + 4 * i);
        // The window moves with the best so far. With a tolerance of 0.01 and a best of 0.50,
        // nearest mode still considers 0.505 but drops 0.52.
        if (target == 1.0f ? !(t <= best + tolerance) : t < best - tolerance) {
            continue;
        }
        const uint32_t id = guest_word(rdram, ids + 4 * i);
        const uint32_t word = terrain_surface_word(rdram, ctx, terrain_id, id);
        if (module.call(rdram, ctx, qzIsectIsPassTexture_offset, {word & texture_code_mask}).v0 == 1) {
            continue;
        }
        // Facing matters only this close to the best; a clearly better t wins whichever way its
        // triangle faces. The first candidate is measured against the target itself.
        if (std::fabs(t - best) < tolerance) {
            uint32_t n_address = normal;
            if (local) {
                n_address = normals + 12 * i;
            } else {
                const Vec3 p = along(start, dir, t);
                terrain_surface_height(rdram, ctx, terrain_id, id, p.x, p.y, height, normal);
            }
            // With motion (0, 0, -5), a normal of (0, 0, 1) gives -5 and stays, while (0, 0, -1)
            // gives 5 and is dropped. Edge-on triangles, at 0, stay.
            if (vector_dot(rdram, ctx, dir_address, n_address) > 0.0f) {
                continue; // faces away from the motion
            }
        }
        chosen = static_cast<int32_t>(i);
        // This may move the best slightly backwards, as when a facing triangle at 0.505 replaces
        // one at 0.50.
        best = t;
        aux = local ? guest_s32(rdram, aux1s + 4 * i) : 0;
    }
    if (chosen < 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t k = static_cast<uint32_t>(chosen);
    const uint32_t id = guest_word(rdram, ids + 4 * k);
    const Vec3 p = along(start, dir, best);
    const uint32_t point = scratch.vector(p);
    // The shared normal buffer may hold another candidate's normal after the loop, so the terrain
    // path fills it again for the chosen triangle.
    uint32_t n_address = normal;
    if (local) {
        n_address = normals + 12 * k;
    } else {
        // Only the normal is taken: the contact keeps the segment's height.
        terrain_surface_height(rdram, ctx, terrain_id, id, p.x, p.y, height, normal);
    }
    record_hit(rdram, ctx, hit_address, hit_kind::triangle, static_cast<int32_t>(id), best, point, n_address);
    game::kit::GuestRecord(rdram, hit_address).set_s32(hit::aux1, aux);
    // Returns the query's full count, including triangles that were passed over, so only zero or
    // nonzero tells whether there was a contact.
    game::kit::return_unsigned(ctx, n);
}

TRELIC_FUNC void qzIsectSegmentGround(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const Vec3 b = load_vec3(rdram, args.word(0));
    const Vec3 a = load_vec3(rdram, args.word(1));
    const uint32_t hit_address = args.word(2);
    module.cells(rdram).set_u16(state::touched_count, 0);

    // A positive product means both ends lie on the same side of the plane. An end exactly on it
    // gives 0 and counts as a crossing.
    if (b.z * a.z > 0.0f) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float dz = a.z - b.z;
    // Stays 0 when both ends lie in the plane, which puts the contact at the start.
    float t = 0.0f;
    if (dz != 0.0f) {
        // Both forms equal -b.z / dz. From z = 3 to -1, t is 3/4; from -1 to 3 it is 1 - 3/4 =
        // 1/4.
        t = b.z <= 0.0f ? 1.0f - a.z / dz : -b.z / dz;
    }
    Scratch scratch(rdram, ctx, 24);
    const uint32_t point = scratch.vector({b.x + t * (a.x - b.x), b.y + t * (a.y - b.y), b.z + t * (a.z - b.z)});
    const uint32_t up = scratch.vector({0.0f, 0.0f, 1.0f});
    // The plane has no object, hence id -1, and its normal points up even when the segment comes
    // from below.
    record_hit(rdram, ctx, hit_address, hit_kind::ground, -1, t, point, up);
    game::kit::return_signed(ctx, 1);
}

} // namespace collision_segment_terrain_cpp
