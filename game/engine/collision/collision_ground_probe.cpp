// The surface under a point: the terrain's height from the triangles under its (x, y)
// position, a vertical probe that weighs it against the display objects and placements
// met along a probe segment, and the turn of a two-sided contact's normal towards the
// probing point.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/engine/collision/collision_test_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_ground_probe_cpp {

using namespace game::engine::collision_queries;
using game::kit::guest_f32;
using game::kit::guest_word;

/// What the height lookup looks for.
namespace height_mode {
// The highest surface at or under the point.
constexpr uint32_t below = 0;
// The lowest surface at or over the point.
constexpr uint32_t above = 1;
// Resolved to one of the other two once both sides have been searched.
constexpr uint32_t nearer = 2;
} // namespace height_mode

/// The surface a probe reports when it meets nothing.
constexpr int32_t nothing_met = 4;

/// Surface-word bits of two-sided terrain triangles, whose normals are never turned.
constexpr uint32_t fixed_facing_bits = 0x100000 | 0x80000;
/// A display object's or placement's contact (aux0) whose normal is never turned.
constexpr int32_t fixed_facing_aux = 0x20;

/// The best triangle found on one side of the point.
struct Best {
    // Starts at a marker value that differs per side and is also the value to beat.
    float height;
    uint32_t surface = 0;
    Vec3 normal = {0.0f, 0.0f, 0.0f};
};

void write_outputs(uint8_t* rdram, uint32_t surface_out, uint32_t height_out, uint32_t normal_out, const Best& b) {
    game::kit::guest_word(rdram, surface_out) = b.surface;
    game::kit::guest_put_f32(rdram, height_out, b.height);
    store_vec3(rdram, normal_out, b.normal);
}

// Scans the triangles under (x, y) once, keeping the best on each side of p.z, then reports the
// side that mode asks for. Heights 2, 5 and 9 with p.z = 6 give 5 below and 9 above, and the
// nearer mode picks 5. Returns 1 with all three outputs written, or 0.
TRELIC_FUNC void qzIsectTerrainHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t surface_out = args.word(0);
    const uint32_t height_out = args.word(1);
    const uint32_t normal_out = args.word(2);
    uint32_t mode = args.word(3);
    const Vec3 p = load_vec3(rdram, args.word(4));
    const uint32_t terrain_id = args.word(5);
    const game::kit::GuestRecord s = module.cells(rdram);

    Scratch scratch(rdram, ctx, 2 * 4 + 12);
    const uint32_t list_out = scratch.word();
    const uint32_t n = neighbours
                           .call(rdram, ctx, state::terr_module, game::engine::terrain::slot::find_surfaces,
                                 {terrain_id, bits(p.x), bits(p.y), list_out})
                           .v0 &
                       0xFFu;
    // With no triangles under the point the outputs are left as they were, unlike a failed search
    // below the point, which writes defaults.
    if (n == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const uint32_t list = guest_word(rdram, list_out);
    const float no_height = s.f32(state::no_height);
    const uint32_t height = scratch.single(no_height);
    const uint32_t normal = scratch.vector();
    Best below{s.f32(state::best_below_start)};
    Best above{s.f32(state::best_above_start)};
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t surface = guest_word(rdram, list + 4 * i);
        terrain_surface_height(rdram, ctx, terrain_id, surface, p.x, p.y, height, normal);
        const float h = guest_f32(rdram, height);
        // A surface exactly at p.z passes both this test and the next, so it can be the best on
        // both sides. The strict comparisons keep the first listed of equal heights, and a height
        // equal to no_height is not taken.
        if (p.z >= h && h > below.height && h != no_height) {
            below = {h, surface, load_vec3(rdram, normal)};
        }
        if (p.z <= h && h < above.height && h != no_height) {
            above = {h, surface, load_vec3(rdram, normal)};
        }
    }
    if (mode == height_mode::nearer) {
        // On equal distances the triangle above is taken.
        mode = std::fabs(p.z - above.height) <= std::fabs(p.z - below.height) ? height_mode::above : height_mode::below;
    }
    if (mode == height_mode::above) {
        // An empty side is recognized by its unchanged start height. That works only while
        // best_above_start and nothing_above hold the same value, and likewise the pair used for
        // below.
        if (above.height != s.f32(state::nothing_above)) {
            write_outputs(rdram, surface_out, height_out, normal_out, above);
            game::kit::return_signed(ctx, 1);
            return;
        }
    } else if (mode == height_mode::below) {
        if (below.height != s.f32(state::nothing_below)) {
            write_outputs(rdram, surface_out, height_out, normal_out, below);
            game::kit::return_signed(ctx, 1);
            return;
        }
        // A failed search below gives height 0 and an upward normal but leaves surface_out alone;
        // a failed search above writes nothing.
        game::kit::guest_put_f32(rdram, height_out, 0.0f);
        store_vec3(rdram, normal_out, {0.0f, 0.0f, 1.0f});
    }
    game::kit::return_signed(ctx, 0);
}

// Probes straight down from p over the distance d and reports the first surface met among the
// kinds enabled in mask. Objects and placements are tested against the probe segment and terrain
// through its height lookup; all are then compared by t, the fraction of d. The function returns
// no value: a miss shows as nothing_met in surface_out.
TRELIC_FUNC void qzIsectGroundProbe(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t surface_out = args.word(0);
    const uint32_t height_out = args.word(1);
    const uint32_t normal_out = args.word(2);
    const uint32_t p_address = args.word(3);
    const uint32_t hidden = args.word(4);
    const uint32_t terrain_id = args.word(5);
    const uint32_t mask = args.word(6);
    const float d = std::bit_cast<float>(args.word(7));
    const Vec3 p = load_vec3(rdram, p_address);

    Scratch scratch(rdram, ctx, segment::size + 4 + 3 * hit::size + 12);
    const uint32_t probe = scratch.record(segment::size);
    store_vec3(rdram, probe + segment::start, p);
    store_vec3(rdram, probe + segment::end, {p.x, p.y, p.z - d});
    const uint32_t r2 = scratch.record(hit::size);
    const uint32_t r8 = scratch.record(hit::size);
    const uint32_t r1 = scratch.record(hit::size);
    // Each kind gets its own search and its own result record. A kind missing from the mask costs
    // no call and counts as not met.
    const auto nearest = [&](uint8_t bit, uint32_t result) {
        return (mask & bit) != 0 &&
               module.call(rdram, ctx, qzIsectSegmentNearest_offset, {probe, bit, hidden, terrain_id, result}).v0 != 0;
    };
    const bool h2 = nearest(test_bit::objects, r2);
    const bool h8 = nearest(test_bit::placements, r8);
    bool h1 = false;
    if ((mask & test_bit::triangles) != 0) {
        h1 = module
                 .call(rdram, ctx, qzIsectTerrainHeight_offset,
                       {surface_out, height_out, normal_out, height_mode::below, p_address, terrain_id})
                 .v0 == 1;
        // The lookup is not limited by d, so terrain deeper than the probe's end is still reported
        // when nothing else is met.
        if (h1 && !h2 && !h8) {
            return; // the height lookup's outputs stand
        }
        if (h1) {
            const float height = guest_f32(rdram, height_out);
            const uint32_t point = scratch.vector({p.x, p.y, height});
            // Puts terrain on the same scale as the other contacts: p.z = 10, height 2 and d = 4
            // give t = 2. The surface id, height and normal are read from the output cells, so
            // this has to happen before those are overwritten below.
            record_hit(rdram, ctx, r1, hit_kind::triangle, game::kit::guest_s32(rdram, surface_out), (p.z - height) / d,
                       point, normal_out);
        }
    }
    const auto t_of = [&](uint32_t h) { return guest_f32(rdram, h + hit::t); };
    uint32_t chosen = 0;
    if (h2 && h8) {
        chosen = t_of(r2) < t_of(r8) ? r2 : r8;
        // With all three met, terrain needs a strictly smaller t to win. Against a single other
        // contact, in the branches below, it also wins a tie.
        if (h1 && t_of(r1) < t_of(chosen)) {
            chosen = r1;
        }
    } else if (h2) {
        chosen = h1 && !(t_of(r2) < t_of(r1)) ? r1 : r2;
    } else if (h8) {
        chosen = h1 && !(t_of(r8) < t_of(r1)) ? r1 : r8;
    }
    if (chosen == 0) {
        game::kit::guest_word(rdram, surface_out) = static_cast<uint32_t>(nothing_met);
        game::kit::guest_put_f32(rdram, height_out, 0.0f);
        store_vec3(rdram, normal_out, {0.0f, 0.0f, 1.0f});
        return;
    }
    // The height must be taken before the call below, which can negate the contact's t. For
    // terrain this gives the looked-up height back: 10 - 4 * 2 = 2.
    game::kit::guest_put_f32(rdram, height_out, p.z - d * t_of(chosen));
    game::kit::guest_word(rdram, surface_out) = guest_word(rdram, chosen + hit::id);
    // Turns the normal inside the chosen record, so the copy to normal_out has to come after it.
    module.call(rdram, ctx, qzIsectHitFaceTowards_offset, {chosen, p_address, terrain_id});
    vector_copy(rdram, ctx, normal_out, chosen + hit::normal);
}

// Negates the contact's normal if it points away from p, and returns 1 only when it did so.
// Contacts of kinds other than object, placement and triangle are left alone.
TRELIC_FUNC void qzIsectHitFaceTowards(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t hit_address = args.word(0);
    const uint32_t p = args.word(1);
    const uint32_t terrain_id = args.word(2);
    const game::kit::GuestRecord h(rdram, hit_address);
    bool two_sided = false;
    switch (h.s32(hit::kind)) {
    case hit_kind::object:
    case hit_kind::placement:
        // The order of these tests matters: hit::item may be read as a segment record only once
        // item_kind says that it is one.
        two_sided = h.s32(hit::item_kind) == hit::segment_item &&
                    (guest_word(rdram, h.u32(hit::item) + segment::flags) & segment::local_flag) != 0 &&
                    (h.s32(hit::aux0) & fixed_facing_aux) == 0;
        break;
    case hit_kind::triangle:
        two_sided = (terrain_surface_word(rdram, ctx, terrain_id, h.u32(hit::id)) & fixed_facing_bits) == 0;
        break;
    default: break;
    }
    if (!two_sided) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    Scratch scratch(rdram, ctx, 12);
    const uint32_t v = scratch.vector();
    vector_sub(rdram, ctx, v, hit_address + hit::point, p);
    // When p is almost on the contact, the direction between them is too short to tell which side
    // p is on, so the normal stays.
    if (vector_length(rdram, ctx, v) < module.cells(rdram).f32(state::face_turn_min_distance)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    // v runs from p to the contact, so a positive product means the normal faces away from p. With
    // p = (0, 0, 10), the contact at (0, 0, 2) and normal (0, 0, -1), the product is 8 and the
    // normal becomes (0, 0, 1).
    if (vector_dot(rdram, ctx, v, hit_address + hit::normal) > 0.0f) {
        const Vec3 n = load_vec3(rdram, hit_address + hit::normal);
        store_vec3(rdram, hit_address + hit::normal, {-n.x, -n.y, -n.z});
        // Only triangle contacts can get here with a sphere item, since objects and placements had
        // to have a segment item above. Their t changes sign together with the normal.
        if (h.s32(hit::item_kind) == hit::sphere_item) {
            h.set_f32(hit::t, -h.f32(hit::t));
        }
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace collision_ground_probe_cpp
