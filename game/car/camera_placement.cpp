// The common last stage of the camera modes that follow a car: two obstacle probes that
// correct the wanted polar place, the smoothing of the shown values toward it, and the view
// matrix built from the car's position; and the levelling of the detached camera's matrix.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/car/car.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"

namespace camera_placement_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace terr_slot = game::engine::terrain::slot;

constexpr uint32_t sight_query_mask = 11;
constexpr int32_t terrain_face_hit = 1;
constexpr int32_t placed_object_hit = 8;
constexpr float clearance_radius = 0.5f;
constexpr uint32_t model_asset_tag = kit::four_cc("QZMD");

uint32_t channel_terrain(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& cam) {
    return call_word(rdram, ctx, neighbour_words::terrain, terr_slot::get_channel_terrain,
                     {signed_word(cam.s16(record::channel))})
        .v0;
}

/// The wanted place moved to `point`: the polar targets measured from the target point.
void retarget(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t point, uint32_t yaw_shift) {
    const kit::GuestRecord cam(rdram, address);
    kit::GuestStackFrame frame(ctx, 32);
    const uint32_t d = frame.reserve(12);
    const uint32_t polar = frame.reserve(12);
    // The difference runs from the target point to the new place, and to_spherical returns it as
    // distance, yaw and pitch in that order, which is why pitch is read from offset 8 and distance
    // from offset 0.
    vector_op(rdram, ctx, fvec_slot::sub, d, point, address + record::target_pos);
    to_spherical(rdram, ctx, d, polar, polar + 4, polar + 8);
    cam.set_f32(record::target_pitch, kit::guest_f32(rdram, polar + 8));
    // The probes subtract a yaw offset before from_spherical and name the cell to be added back
    // here, so that target_yaw stays in the camera's own yaw convention.
    cam.set_f32(record::target_yaw, camera_cells(rdram).f32(yaw_shift) + kit::guest_f32(rdram, polar + 4));
    cam.set_f32(record::target_dist, kit::guest_f32(rdram, polar));
}

/// A player's flag byte through the first word of its record.
bool player_flag(uint8_t* rdram, uint32_t player_record) {
    // Two steps of indirection: the record's first word is itself an address, and the flag lies
    // behind that. The caller must pass a record that exists.
    return kit::guest_u8(rdram, kit::guest_word(rdram, player_record) + foreign::player_flag) != 0;
}

/// Whether a display object's hit is excused: a flagged player's object or a flagged owner's car.
bool excused(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t object) {
    // Without the player module nothing is excused, and the owner test further down is not reached
    // either.
    const uint32_t players = module_get(rdram, ctx, main_data::player_module_tag);
    if (players == 0) {
        return false;
    }
    // A negative index means that no player has this display object. A player who is found but not
    // flagged does not settle the matter; the owner test still follows.
    const int32_t index = static_cast<int32_t>(
        kit::GuestCall(rdram, ctx).word(object).call_export(players, game::vehicle::player::slot::find_by_display_object).v0);
    if (index >= 0) {
        const uint32_t player =
            kit::GuestCall(rdram, ctx).word(signed_word(index)).call_export(players, game::vehicle::player::slot::player_of_channel).v0;
        if (player_flag(rdram, player)) {
            return true;
        }
    }
    // The second ground for an excuse: this car's owner is flagged and the object hit belongs to a
    // car. The order of the conditions matters, because the zero test guards the read through
    // owner, and the search for a car is made only when it can change the answer.
    const uint32_t owner = kit::guest_word(rdram, car + car_visual::owner);
    return owner != 0 && player_flag(rdram, owner) &&
           static_cast<int32_t>(neighbours.call(rdram, ctx, state::cara_exports, game::car::car::slot::find_car_by_object,
                                                {object})
                                    .v0) >= 0;
}

bool model_blocks(uint8_t* rdram, trelic_context* ctx, uint32_t model_id, bool excuse) {
    // Only the low 16 bits of the id count, sign-extended before the lookup: 0x00012345 asks for
    // 0x2345, and 0xFFFF asks for -1.
    const uint32_t model = kit::engine_asset_get(rdram, ctx, model_asset_tag,
                                                 signed_word(static_cast<int16_t>(model_id & 0xFFFF)));
    // MENDED: a model that is not loaded was read through a null address; it now lets the sight through.
    if (model == 0) {
        return false;
    }
    // A model blocks only when its own flag does not let sight pass and the caller brings no
    // excuse; either one is enough to let the sight through.
    return (kit::guest_u8(rdram, model + foreign::model_flags) & foreign::model_passes_sight) == 0 && !excuse;
}

// Sorts the hit by kind, since hit_id means something different in each: a terrain face, a placed
// object or, for the remaining kinds, a display object.
bool hit_blocks(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t terrain, uint32_t hit) {
    const int32_t kind = kit::guest_s32(rdram, hit + foreign::hit_kind);
    const uint32_t id = kit::guest_word(rdram, hit + foreign::hit_id);
    if (kind == terrain_face_hit) {
        // A face is followed through a chain: its surface word, the texture number in the low 12
        // bits, the texture's kind, and the car module's surface entry. A word of 0x5123 gives
        // texture 0x123. A surface without an entry does not block.
        const uint32_t texture = call_word(rdram, ctx, neighbour_words::terrain, terr_slot::surface_word, {terrain, id}).v0;
        const uint32_t surface = call_word(rdram, ctx, neighbour_words::textures,
                                           game::engine::texture_binding::slot::get_kind, {texture & 0xFFFu})
                                     .v0;
        const uint32_t entry =
            neighbours.call(rdram, ctx, state::cara_exports, game::car::car::slot::get_surface, {surface}).v0;
        return entry != 0 && kit::guest_s16(rdram, entry + foreign::surface_stops_sight) != 0;
    }
    if (kind == placed_object_hit) {
        // The number sits in the low 24 bits, so 0x08000012 means placement 0x12. Placed objects
        // get no excuse, as they belong to neither a player nor a car.
        const uint32_t model =
            call_word(rdram, ctx, neighbour_words::terrain, terr_slot::get_placement_model, {id & 0xFFFFFFu}).v0;
        return model_blocks(rdram, ctx, model, false);
    }
    const uint32_t object = id & 0xFFFFFFu;
    const uint32_t model = call_word(rdram, ctx, neighbour_words::display_objects,
                                     game::engine::display_objects::slot::get_model, {object})
                               .v0;
    // The excuse is looked up by the object number, not by the model, because many objects may
    // share one model.
    const bool excuse = excused(rdram, ctx, car, object);
    return model_blocks(rdram, ctx, model, excuse);
}

// Sweeps from the target point to the wanted place and, when the nearest hit blocks, moves the
// wanted place to the hit point. Only that nearest hit is judged; if it lets sight through, the
// wanted place stands. Needs target_pos and the polar targets already set.
TRELIC_FUNC void camm_probeSightLine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t car = args.word(1);
    const kit::GuestRecord cam(rdram, address);
    kit::GuestStackFrame frame(ctx, 16 + foreign::hit_bytes);
    const uint32_t wanted = frame.reserve(12);
    const uint32_t hit = frame.reserve(foreign::hit_bytes);
    // from_spherical gives an offset from the target point; the addition that follows turns it
    // into a world position.
    from_spherical(rdram, ctx, cam.f32(record::target_dist),
                   cam.f32(record::target_yaw) - camera_cells(rdram).f32(state::sight_yaw_before),
                   cam.f32(record::target_pitch), wanted);
    vector_op(rdram, ctx, fvec_slot::add, wanted, wanted, address + record::target_pos);
    const uint32_t terrain = channel_terrain(rdram, ctx, cam);
    if (call_word(rdram, ctx, neighbour_words::collision, game::engine::collision_queries::slot::sweep_nearest,
                  {address + record::target_pos, wanted, 0, sight_query_mask,
                   kit::guest_word(rdram, car + car_visual::body_object), terrain, hit})
            .v0 == 0) {
        return;
    }
    if (hit_blocks(rdram, ctx, car, terrain, hit)) {
        // Distance, yaw and pitch are all measured afresh from the hit point, so the following
        // probe and the minimum-distance check see the corrected place.
        retarget(rdram, ctx, address, hit + foreign::hit_point, state::sight_yaw_after);
    }
}

// Tests a sphere around the wanted place against the terrain and adds up a push from the surfaces
// it touches. When none is touched the polar targets are left exactly as they were.
TRELIC_FUNC void camm_probeClearance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t v = frame.reserve(12);
    const uint32_t back = frame.reserve(12);
    const uint32_t outs = frame.reserve(12);
    from_spherical(rdram, ctx, cam.f32(record::target_dist),
                   cam.f32(record::target_yaw) - camera_cells(rdram).f32(state::clearance_yaw_before),
                   cam.f32(record::target_pitch), v);
    // Must be taken before v becomes a world position. At this point v still runs from target to
    // camera, so its negative points from the camera back to the target.
    for (uint32_t k = 0; k < 12; k += 4) {
        kit::guest_put_f32(rdram, back + k, -kit::guest_f32(rdram, v + k));
    }
    vector_op(rdram, ctx, fvec_slot::add, v, v, address + record::target_pos); // v is now W
    const uint32_t terrain = channel_terrain(rdram, ctx, cam);
    // The query returns the number of pieces and writes three addresses through outs. The second
    // leads to one float per piece and the third to one normal of 12 bytes per piece.
    const int32_t n = static_cast<int32_t>(
        call_word(rdram, ctx, neighbour_words::terrain, terr_slot::query_sphere_pieces,
                  {terrain, kit::guest_word(rdram, v), kit::guest_word(rdram, v + 4), kit::guest_word(rdram, v + 8),
                   bits(clearance_radius), outs, outs + 4, outs + 8})
            .v0);
    if (n == 0) {
        return;
    }
    float push[3] = {0.0f, 0.0f, 0.0f};
    const uint32_t weights = kit::guest_word(rdram, outs + 4);
    const uint32_t normals = kit::guest_word(rdram, outs + 8);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t normal = normals + 12 * static_cast<uint32_t>(i);
        // Only normals that point toward the target, or square to that direction, take part. A
        // surface facing the other way would push the camera farther out, so it is passed over.
        if (vector_dot(rdram, ctx, normal, back) >= 0.0f) {
            // Maps a value of -1 to no push, 0 to half and 1 to the full normal. The pushes are
            // summed, not averaged: two pieces with the same unit normal and a value of 0 move the
            // camera by 1 unit.
            const float w = 0.5f * (1.0f + kit::guest_f32(rdram, weights + 4 * static_cast<uint32_t>(i)));
            for (uint32_t k = 0; k < 3; ++k) {
                push[k] += kit::guest_f32(rdram, normal + 4 * k) * w;
            }
        }
    }
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, v + 4 * k, push[k] + kit::guest_f32(rdram, v + 4 * k));
    }
    retarget(rdram, ctx, address, v, state::clearance_yaw_after);
}

/// Shown angle brought within the window of its target: [L, H] around it.
void unwrap(const kit::GuestRecord& cam, const kit::GuestRecord& s, uint32_t shown, uint32_t target,
            uint32_t down_step) {
    // Moves the shown angle, not the target, by whole steps until their difference lies in the
    // window. When the target wraps from one end of its range to the other, the smoothing then
    // goes on the short way instead of swinging right round.
    const float upper = s.f32(state::unwrap_upper);
    const float lower = s.f32(state::unwrap_lower);
    while (cam.f32(shown) - cam.f32(target) > upper) {
        cam.set_f32(shown, cam.f32(shown) - s.f32(down_step));
    }
    while (cam.f32(shown) - cam.f32(target) < lower) {
        cam.set_f32(shown, cam.f32(shown) + s.f32(state::unwrap_step));
    }
}

// Expects the target values to be final for this frame; the third argument is the address of the
// preset. The shown values in the record are the smoothing's memory between frames, and blend_rate
// decides whether they ease or snap.
TRELIC_FUNC void camm_buildView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t car = args.word(1);
    const kit::GuestRecord p(rdram, args.word(2));
    const kit::GuestRecord cam(rdram, address);
    const kit::GuestRecord s = camera_cells(rdram);
    const float smooth = p.f32(preset::smooth_rate);
    // A stored rate of 0 asks for a snap in this frame, and a preset with a smooth_rate of 0 snaps
    // on each call. Otherwise the rate itself eases toward the preset's, so a change of preset
    // does not alter the pace at once.
    if (smooth != 0.0f && cam.f32(record::blend_rate) != 0.0f) {
        const float rate = cam.f32(record::blend_rate);
        cam.set_f32(record::blend_rate, approach_exp(rdram, ctx, smooth, rate, rate));
    } else {
        cam.set_f32(record::blend_rate, 0.0f);
    }
    // Unwrapping has to come before the smoothing below, which works on the plain difference
    // between shown and wanted angle.
    unwrap(cam, s, record::view_yaw, record::target_yaw, state::unwrap_yaw_down);
    unwrap(cam, s, record::view_pitch, record::target_pitch, state::unwrap_step);
    unwrap(cam, s, record::view_roll, record::target_roll, state::unwrap_step);
    const float r = cam.f32(record::blend_rate);
    const auto follow = [&](uint32_t shown, float target, float rate) {
        cam.set_f32(shown, r != 0.0f ? approach_exp(rdram, ctx, target, cam.f32(shown), rate) : target);
    };
    follow(record::view_pitch, cam.f32(record::target_pitch), r);
    follow(record::view_yaw, cam.f32(record::target_yaw), r);
    follow(record::view_dist, cam.f32(record::target_dist), r);
    // While a shake is active the roll follows at a fixed rate of 30 instead of the camera's own.
    // The snap test looks at r alone, so with r at 0 the roll snaps even during a shake.
    follow(record::view_roll, cam.f32(record::target_roll), cam.u8(record::shake_kind) != 0 ? 30.0f : r);
    // The offsets and the height ease toward the preset as well. Callers that read target_offset
    // or target_height before this call, as the orbit does, work with the values of the previous
    // update.
    follow(record::target_offset, p.f32(preset::offset_x), r);
    follow(record::target_offset + 4, p.f32(preset::offset_y), r);
    follow(record::target_height, p.f32(preset::height), r);
    // A snap lasts one frame. With a smooth_rate of 4, a call that finds 0 shows the targets
    // directly and stores 4, and the next call eases.
    if (smooth != 0.0f && r == 0.0f) {
        cam.set_f32(record::blend_rate, smooth);
    }
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    matrix_copy(rdram, ctx, m, car + car_visual::body_world_matrix);
    matrix_translate_local(rdram, ctx, m, cam.f32(record::target_offset), cam.f32(record::target_offset + 4), 0.0f);
    // The offset was applied along the car's axes, but the view must not tilt with the car.
    // Resetting the three rotation rows to identity keeps only the position, which lies in the
    // fourth row.
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t c = 0; c < 3; ++c) {
            kit::guest_put_f32(rdram, m + 16 * row + 4 * c, row == c ? 1.0f : 0.0f);
        }
    }
    // Order matters: yaw about z, then roll about y, then the negated pitch about x. Another order
    // would give a different orientation for the same angles.
    matrix_rotate(rdram, ctx, m, cam.f32(record::view_yaw), 'z');
    matrix_rotate(rdram, ctx, m, cam.f32(record::view_roll), 'y');
    matrix_rotate(rdram, ctx, m, -cam.f32(record::view_pitch), 'x');
    // Comes after the rotations so that the step back by view_dist runs along the camera's own y
    // axis. Done earlier, it would move the camera along a world axis and the orbit angles would
    // not place it.
    matrix_translate_local(rdram, ctx, m, 0.0f, -cam.f32(record::view_dist), cam.f32(record::target_height));
    matrix_copy(rdram, ctx, address + record::view_matrix, m);
}

// Turns the matrix in place about its second row, which is kept as it is, until its third row
// leans toward world up. A t of 1 keeps the present up direction and a t of 0 asks for straight
// up.
TRELIC_FUNC void camm_levelMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t m = args.word(0);
    const float t = std::bit_cast<float>(args.word(1));
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t up = frame.reserve(12);
    // A straight mix of the third row with (0, 0, 1). For t = 0.75 and a row of (0, 0.6, 0.8) it
    // gives (0, 0.45, 0.85); the length is no longer 1, which the normalising below allows for.
    kit::guest_put_f32(rdram, up, t * kit::guest_f32(rdram, m + 32));
    kit::guest_put_f32(rdram, up + 4, t * kit::guest_f32(rdram, m + 36));
    kit::guest_put_f32(rdram, up + 8, t * kit::guest_f32(rdram, m + 40) + (1.0f - t));
    // The first row is rebuilt from the kept second row and the mixed up vector.
    vector_op(rdram, ctx, fvec_slot::cross, m, m + 16, up);
    call_word(rdram, ctx, neighbour_words::vectors, fvec_slot::normalize, {m, m});
    // The third row is then taken from the other two, not from the mixed vector, which makes it
    // square to both. It has to come last because it reads the new first row.
    vector_op(rdram, ctx, fvec_slot::cross, m + 32, m, m + 16);
    call_word(rdram, ctx, neighbour_words::vectors, fvec_slot::normalize, {m + 32, m + 32});
}

} // namespace camera_placement_cpp
