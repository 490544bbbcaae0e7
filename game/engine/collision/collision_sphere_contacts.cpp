// Sphere contacts: a provider lists the surfaces a sphere touches (display objects,
// placed models, terrain triangles) or the ground plane is tested directly; each
// candidate becomes a contact with its depth and spread, and the acceptance test keeps
// the hit list free of contacts that add nothing, removing those a new one makes
// redundant. Also the whole-hit copy.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/engine/collision/collision_test_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_sphere_contacts_cpp {

using namespace game::engine::collision_queries;
using game::kit::guest_f32;
using game::kit::guest_word;

/// The sphere data that a contact's item points at: centre, then the radius.
constexpr uint32_t sphere_radius = shape::radius - shape::sphere;

/// The flag bit of a terrain triangle that the sphere tests skip.
constexpr uint32_t skipped_triangle_flag = 0x02;

bool is_pass_code(uint8_t* rdram, uint32_t code) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::pass_code_count);
    // MENDED: a count above the five pass codes reads no further than the array.
    for (int32_t i = 0; i < count && static_cast<uint32_t>(i) < pass_code_capacity; ++i) {
        if (s.u32(state::pass_codes + 4 * static_cast<uint32_t>(i)) == code) {
            return true;
        }
    }
    return false;
}

bool accepted(uint8_t* rdram, trelic_context* ctx, uint32_t list, float spread, uint32_t normal, float depth) {
    return module.call(rdram, ctx, qzIsectContactAccept_offset, {list, bits(spread), normal, bits(depth)}).v0 != 0;
}

/// Appends an accepted contact at the list's first free entry.
/// MENDED: a full list (or a negative count) takes no more instead of writing past its entries.
bool append_contact(uint8_t* rdram, trelic_context* ctx, uint32_t item, uint32_t list, int32_t kind, int32_t id,
                    float depth, float spread, int32_t aux0, uint32_t point, uint32_t normal) {
    const game::kit::GuestRecord l(rdram, list);
    const int32_t count = l.s32(hit_list::count);
    if (count < 0 || static_cast<uint32_t>(count) >= hit_list::capacity) {
        return false;
    }
    const uint32_t h = hit_list::entry(list, static_cast<uint32_t>(count));
    const game::kit::GuestRecord e(rdram, h);
    e.set_u32(hit::item, item);
    e.set_s32(hit::item_kind, hit::sphere_item);
    e.set_u32(hit::list, list);
    record_hit(rdram, ctx, h, kind, id, depth, point, normal);
    e.set_f32(hit::spread, spread);
    e.set_s32(hit::aux0, aux0);
    l.set_s32(hit_list::count, count + 1);
    return true;
}

/// The sphere tests that ask a provider: every candidate the acceptance test lets in
/// becomes a contact at the end of the list.
uint32_t provider_test(uint8_t* rdram, trelic_context* ctx, int32_t kind, uint32_t entry, uint32_t centre,
                       uint32_t terrain_id) {
    const game::kit::GuestRecord e0(rdram, entry);
    const uint32_t item = e0.u32(hit::item);
    const uint32_t list = e0.u32(hit::list);
    const float r = guest_f32(rdram, item + sphere_radius);
    const Vec3 c = load_vec3(rdram, centre);

    Scratch scratch(rdram, ctx, 3 * 4 + 2 * 12);
    const uint32_t ids_out = scratch.word();
    const uint32_t keys_out = scratch.word();
    const uint32_t vectors_out = scratch.word();
    uint32_t n = 0;
    if (kind == hit_kind::object) {
        n = neighbours
                .call(game::kit::GuestCall(rdram, ctx)
                          .single(c.x)
                          .single(c.y)
                          .single(c.z)
                          .single(r)
                          .word(ids_out)
                          .word(keys_out)
                          .word(vectors_out),
                      state::dobj_module, dobj_slot::collide_sphere)
                .v0;
    } else {
        const uint32_t query = kind == hit_kind::placement ? game::engine::terrain::slot::query_sphere_placements
                                                           : game::engine::terrain::slot::query_sphere_pieces;
        n = neighbours
                .call(rdram, ctx, state::terr_module, query,
                      {terrain_id, bits(c.x), bits(c.y), bits(c.z), bits(r), ids_out, keys_out, vectors_out})
                .v0;
    }
    if (n == 0) {
        return 0;
    }
    const uint32_t flags = query_flags(rdram, ctx);
    const uint32_t ids = guest_word(rdram, ids_out);
    const uint32_t keys = guest_word(rdram, keys_out);
    const uint32_t vectors = guest_word(rdram, vectors_out);
    const uint32_t scaled = scratch.vector();
    const uint32_t point = scratch.vector();
    uint32_t appended = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t flag_word = guest_word(rdram, flags + 4 * k);
        const uint32_t id = guest_word(rdram, ids + 4 * k);
        if (kind == hit_kind::triangle) {
            if ((flag_word & skipped_triangle_flag) != 0 ||
                is_pass_code(rdram, terrain_surface_word(rdram, ctx, terrain_id, id) & texture_code_mask)) {
                continue;
            }
        }
        const float depth = guest_f32(rdram, keys + 4 * k);
        // The display-object test forms 1 - depth^2 in double precision.
        const float lateral = kind == hit_kind::object ? static_cast<float>(1.0 - static_cast<double>(depth * depth))
                                                       : 1.0f - depth * depth;
        const float spread = math_sqrt(rdram, ctx, lateral);
        const uint32_t normal = vectors + 12 * k;
        if (!accepted(rdram, ctx, list, spread, normal, depth)) {
            continue;
        }
        vector_scale(rdram, ctx, scaled, normal, depth * r);
        vector_add(rdram, ctx, point, centre, scaled);
        if (append_contact(rdram, ctx, item, list, kind, static_cast<int32_t>(id), depth, spread,
                           static_cast<int32_t>(flag_word), point, normal)) {
            ++appended;
        }
    }
    return appended;
}

TRELIC_FUNC void qzIsectSphereObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, provider_test(rdram, ctx, hit_kind::object, args.word(0), args.word(1), 0));
}

TRELIC_FUNC void qzIsectSpherePlacements(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(
        ctx, provider_test(rdram, ctx, hit_kind::placement, args.word(0), args.word(1), args.word(2)));
}

TRELIC_FUNC void qzIsectSphereTerrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx,
                               provider_test(rdram, ctx, hit_kind::triangle, args.word(0), args.word(1), args.word(2)));
}

TRELIC_FUNC void qzIsectSphereGround(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord e0(rdram, args.word(0));
    const uint32_t centre = args.word(1);
    const uint32_t item = e0.u32(hit::item);
    const uint32_t list = e0.u32(hit::list);
    const float r = guest_f32(rdram, item + sphere_radius);
    const float z = guest_f32(rdram, centre + 8);
    if (z > r) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float depth = -z / r;
    const float spread = math_sqrt(rdram, ctx, 1.0f - depth * depth);
    Scratch scratch(rdram, ctx, 24);
    const uint32_t up = scratch.vector({0.0f, 0.0f, 1.0f});
    // The ground contact's point is the origin, not the point under the centre.
    const uint32_t origin = scratch.vector();
    if (accepted(rdram, ctx, list, spread, up, depth)) {
        append_contact(rdram, ctx, item, list, hit_kind::ground, -1, depth, spread, 1, origin, up);
    }
    game::kit::return_signed(ctx, 1);
}

TRELIC_FUNC void qzIsectContactAccept(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t list = args.word(0);
    const float s = std::bit_cast<float>(args.word(1));
    const uint32_t n = args.word(2);
    const float depth = std::bit_cast<float>(args.word(3));
    const float epsilon = module.cells(rdram).f32(state::accept_tolerance);
    const game::kit::GuestRecord l(rdram, list);
    const int32_t listed = l.s32(hit_list::count);
    if (listed < 1) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    // MENDED: a count above the list's capacity is held to it; the entries past it do not exist.
    const uint32_t count =
        static_cast<uint32_t>(listed) < hit_list::capacity ? static_cast<uint32_t>(listed) : hit_list::capacity;
    uint64_t removal = 0;
    for (uint32_t j = 0; j < count; ++j) {
        const game::kit::GuestRecord hj(rdram, hit_list::entry(list, j));
        const float c = vector_dot(rdram, ctx, n, hj.address() + hit::normal);
        if (!(c >= 0.0f)) {
            continue;
        }
        const float sn = math_sqrt(rdram, ctx, 1.0f - c * c);
        const float depth_j = hj.f32(hit::t);
        if (depth_j - depth > epsilon) {
            if (removal == 0 && depth_j > depth * c + s * sn) {
                game::kit::return_signed(ctx, 0);
                return;
            }
        } else if (depth - depth_j > epsilon) {
            if (depth > depth_j * c + hj.f32(hit::spread) * sn) {
                removal |= uint64_t{1} << j;
            }
        } else if (removal == 0 && epsilon > std::fabs(c - 1.0f)) {
            game::kit::return_signed(ctx, 0); // a duplicate of entry j
            return;
        }
    }
    if (removal != 0) {
        uint32_t kept = 0;
        for (uint32_t j = 0; j < count; ++j) {
            if ((removal >> j & 1u) != 0) {
                continue;
            }
            if (kept != j) {
                game::kit::copy_guest_bytes(rdram, hit_list::entry(list, kept), hit_list::entry(list, j), hit::size);
            }
            ++kept;
        }
        l.set_s32(hit_list::count, listed - static_cast<int32_t>(count - kept));
    }
    game::kit::return_signed(ctx, 1);
}

TRELIC_FUNC void qzIsectHitCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const uint32_t src = args.word(1);
    for (uint32_t offset = 0; offset < hit::size; offset += 4) {
        game::kit::guest_word(rdram, dst + offset) = game::kit::guest_word(rdram, src + offset);
    }
}

} // namespace collision_sphere_contacts_cpp
