// Helpers of a body's collision pass: turning a hit normal into the body's constraint
// plane when the hit counts as a wall of it, the probe of whether the body overlaps
// anything where it stands now, and the push out of a hit that lies in front of its
// centre (with a second segment test so the push stops short of what lies behind).
#include <bit>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_candidate_calls.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/four_cc.h"
#include "game/engine/dynamics/dynamics_vectors.h"
#include "qev/translated_function.h"

namespace dynamics_collision_helpers_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;
namespace fvec = game::engine::vectors;
namespace dobj = game::engine::display_objects;

namespace {

/// What the probe's segment queries test: the terrain objects, then the polygons.
constexpr uint32_t probe_terrain_objects = 8;
constexpr uint32_t probe_terrain_polygons = 1;
/// The surface type of a terrain polygon that is a trigger.
constexpr uint32_t trigger_surface = 4;
/// Bit of a model file's flags: its hits are judged by the planar cosine test.
constexpr uint8_t judged_model_bit = 0x04;
/// How far past the contact the push goes when nothing lies behind it.
constexpr float clear_margin = 0.1f;

uint32_t query_segment(uint8_t* rdram, trelic_context* ctx, uint32_t seg, uint32_t what, uint32_t self,
                       uint32_t terrain, uint32_t hit) {
    return collision_queries(rdram, ctx, isct::slot::segment_nearest, {seg, what, self, terrain, hit}).v0;
}

bool trigger_surface_at(uint8_t* rdram, trelic_context* ctx, uint32_t terrain, uint32_t hit) {
    return collision_queries(rdram, ctx, isct::slot::tri_has_texture_kind,
                             {terrain, kit::guest_word(rdram, hit + hit::key), trigger_surface})
               .v0 != 0;
}

} // namespace

TRELIC_FUNC void udyn_flattenHitNormal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t h = args.word(1);
    const kit::GuestRecord r(rdram, b);
    if (r.u16(body::plane_flag) == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    uint32_t wall = 0;
    bool judged = true;
    if (kit::guest_s32(rdram, h + hit::kind) == hit::display_object_kind) {
        // A display object whose model does not ask for the cosine test is always a wall.
        const uint32_t id = kit::guest_word(rdram, h + hit::key) & hit::key_object_mask;
        const uint32_t model = display_objects(rdram, ctx, dobj::slot::get_model, {id}).v0;
        const uint32_t data = kit::engine_asset_get(rdram, ctx, kit::four_cc("QZMD"), model);
        if ((kit::guest_u8(rdram, data + game::engine::model_records::model::flags) & judged_model_bit) == 0) {
            wall = 2;
            judged = false;
        }
    }
    if (judged) {
        const float c = vectors(rdram, ctx, fvec::slot::dot, {h + hit::normal, b + body::plane_axis}).f0;
        const float nz = kit::guest_f32(rdram, h + hit::normal + 8);
        const float az = r.f32(body::plane_axis + 8);
        const float limit = az > nz ? r.f32(body::plane_first) : r.f32(body::plane_second);
        if (!(limit > c)) {
            kit::return_unsigned(ctx, 0);
            return;
        }
        wall = 1;
    }
    flatten_to_plane(rdram, ctx, b, h + hit::normal);
    kit::return_unsigned(ctx, wall);
}

TRELIC_FUNC void udyn_probeBodyContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t mode = args.word(1) & 0xFFFFu;
    const float f = std::bit_cast<float>(args.word(2));
    const uint32_t h = args.word(3);
    const kit::GuestRecord r(rdram, b);
    const uint32_t w = r.u32(body::world);
    const uint32_t seg = b + body::centre;
    const uint32_t self = r.u32(body::display_object);

    uint32_t found = module
                         .call(rdram, ctx, udyn_findSegmentContact_offset,
                               {w, seg, self, h, r.u16(body::pair_first), r.u16(body::pair_length),
                                r.u16(body::object_first), r.u16(body::object_length), 0})
                         .v0;
    if (r.s32(body::mode) == -1) {
        const uint32_t terrain = body_terrain_handle(rdram, b);
        if (found == 0) {
            found = query_segment(rdram, ctx, seg, probe_terrain_objects, self, terrain, h);
        }
        if (query_segment(rdram, ctx, seg, probe_terrain_polygons, self, terrain, h) != 0) {
            int32_t kind = kit::guest_s32(rdram, h + hit::kind);
            if (kind == hit::collision_object_kind && trigger_surface_at(rdram, ctx, terrain, h)) {
                kind = hit::pass_through_kind;
            }
            if (kind == hit::pass_through_kind) {
                // A trigger only reports where the centre met it; it is no contact.
                kit::guest_word(rdram, h + hit::kind) = static_cast<uint32_t>(hit::pass_through_kind);
                const float t = kit::guest_f32(rdram, h + hit::fraction);
                r.set_f32(body::trigger_fraction, mode != 0 ? f + (1.0f - f) * t : t);
                vectors(rdram, ctx, fvec::slot::copy, {b + body::trigger_point, h + hit::point});
                module.call(rdram, ctx, udyn_callBodyHook4_offset, {b});
            } else {
                found = 1;
            }
        }
    }
    if (found != 0) {
        found = module.call(rdram, ctx, udyn_filterBodyItem_offset, {b, h}).v0;
    }
    if (found != 0 && r.u16(body::plane_flag) != 0) {
        flatten_to_plane(rdram, ctx, b, h + hit::normal);
    }
    // The segment queries replaced the body's selection.
    module.call(
        rdram, ctx, udyn_selectCandidateRanges_offset,
        {w, r.u16(body::object_first), r.u16(body::object_length), r.u16(body::pair_first), r.u16(body::pair_length)});
    kit::return_unsigned(ctx, found & 0xFFu);
}

TRELIC_FUNC void udyn_pushOutOfContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t h = args.word(1);
    const kit::GuestRecord r(rdram, b);
    const uint32_t terrain = body_terrain_handle(rdram, b);
    collision_queries(rdram, ctx, isct::slot::hit_face_towards, {h, b + body::start_centre, terrain});

    const Vec3 centre = load_vec3(rdram, b + body::centre);
    const Vec3 normal = load_vec3(rdram, h + hit::normal);
    const Vec3 d = minus(load_vec3(rdram, h + hit::point), centre);
    const float depth = dot(d, normal);
    if (depth <= 0.0f) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Deeper by a share of how far the point lies along the surface, so a glancing
    // contact is left with room.
    const Vec3 along = minus(d, scaled(normal, depth));
    const float depth2 =
        depth + module.cells(rdram).f32(state::push_out_slide_share) * square_root(rdram, ctx, dot(along, along));

    kit::GuestStackFrame frame(ctx, segment::size + hit::size);
    const uint32_t test = frame.reserve(segment::size, 8);
    const uint32_t behind = frame.reserve(hit::size, 8);
    store_vec3(rdram, test + segment::end, plus(centre, scaled(normal, depth2)));
    store_vec3(rdram, test + segment::start, centre);
    kit::guest_word(rdram, test + segment::word) = 1;
    const uint32_t met =
        collision_queries(rdram, ctx, isct::slot::segment_nearest_within,
                          {test, kit::guest_word(rdram, h + hit::kind), terrain, r.u32(body::display_object), behind})
            .v0;
    bool pending = true;
    Vec3 move = plus(d, scaled(normal, clear_margin));
    if (met != 0) {
        move = scaled(normal, module.cells(rdram).f32(state::push_out_stop_margin) +
                                  depth2 * kit::guest_f32(rdram, behind + hit::fraction));
        pending = false;
    }
    store_vec3(rdram, b + body::position, plus(load_vec3(rdram, b + body::position), move));
    store_vec3(rdram, b + body::centre, plus(centre, move));
    if (pending) {
        kit::return_unsigned(ctx, 1);
        return;
    }
    module.call(rdram, ctx, udyn_clampToGatherSphere_offset, {b});
    kit::return_unsigned(ctx, module.call(rdram, ctx, udyn_resolvePenetration_offset, {b, h}).v0);
}

} // namespace dynamics_collision_helpers_cpp
