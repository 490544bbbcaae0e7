// Car placement: a car put at a position with a heading and a forward speed, its engine,
// gearbox and motion vectors reset, its history filled with the start place, set on the ground
// (with four wheel probes, or the fallback from the ground heights under the wheels) and
// handed to its dynamics body. Also the forward-speed setter, the rest and the transform copy.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_placement_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

// This and the next value go into car::state and tell which of the two ground steps placed the
// car; no_ground is a wheel's contact_state instead.
constexpr uint16_t wheels_down = 1;
constexpr uint16_t fallback_placed = 2;
constexpr uint16_t no_ground = 5;
// The same number as nothing_found, but from another set: this one is compared with surface
// classes and wheel hit kinds, the other with the id a ground probe answers.
constexpr uint32_t water_class = 4;
constexpr uint32_t nothing_found = 4;
constexpr int32_t terrain_hit = 1;

kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}
kit::CallResult isct(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::collision_queries, slot, words);
}
/// The surface class TEXT gives a terrain texture word.
uint32_t surface_class(uint8_t* rdram, trelic_context* ctx, uint32_t texture_word) {
    // Passes the word on unmasked, so a caller holding a full surface word has to cut it to 12
    // bits first, as motn_placeOnGround does.
    return kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind, {texture_word}).v0;
}

/// The locals the ground queries answer into.
struct GroundAnswer {
    // The fields are guest stack addresses, not values; read the answer through them after the
    // query has run.
    uint32_t id;
    uint32_t height;
    uint32_t normal;
    // Takes 4 + 4 + 12 = 20 bytes of the caller's frame, so the addresses are good only while that
    // frame lives. The ground steps count these bytes in their frame sizes.
    explicit GroundAnswer(kit::GuestStackFrame& frame)
        : id(frame.reserve(4)), height(frame.reserve(4)), normal(frame.reserve(12)) {}
};

void set_identity(uint8_t* rdram, trelic_context* ctx, uint32_t matrix) {
    fmtx(rdram, ctx, fmtx_slot::identity, {matrix});
}

} // namespace

// The order carries the work: the heading alone builds the transform, the ground step then sets
// the height and tilt, and only after that are the world velocity and the dynamics body derived
// from the result.
TRELIC_FUNC void motn_placeCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t position = args.word(1);
    const float h = std::bit_cast<float>(args.word(2));
    const float v = std::bit_cast<float>(args.word(3));
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t o = c.u32(car::owner);

    c.set_u8(car::water, 0);
    c.set_f32(car::engine_rpm, 0.0f);
    c.set_f32(car::engine_drive, 0.0f);
    // Only a speed strictly above the limit starts in gear 3; standing, slow or negative speeds
    // start in gear 1.
    c.set_u16(car::gear, v > constant(rdram, state::third_gear_speed) ? 3 : 1);
    for (const uint32_t field : {car::brake_force, car::handbrake_yaw, car::throttle_level, car::side_force_angle,
                                 car::second_angle, car::third_angle, car::shift_time}) {
        c.set_f32(field, 0.0f);
    }
    c.set_s32(car::handbrake_count, 0);
    c.set_f32(car::boost_time, 0.0f);
    c.set_f32(car::heading, h);
    c.set_f32(car::speed, v);
    // The one value in this reset that starts at 1 rather than 0.
    c.set_f32(car::side_ratio_limit, 1.0f);
    for (const uint32_t field :
         {car::rebound_state, car::placement_word, car::wreck_stage, car::partial_contact_frames, car::landing_counter}) {
        c.set_u16(field, 0);
    }

    // Only the heading is given and the other two angles are 0; the ground step aligns the matrix
    // to the surface later.
    kit::call_module_slot(rdram, ctx, neighbours::utility, misc_slot::matrix_from_euler,
                          {r + car::transform, bits(h), bits(0.0f), bits(0.0f)});
    // Must come before the track progress update and the ground step, which both read the position
    // from the car record. The ground step replaces the height.
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::copy, {r + car::position, position});

    const float clock = kit::guest_f32(rdram, globals::race_clock);
    // Every entry gets the same place, speed and clock, so whichever entry is read first holds the
    // start place and nothing from before the placement. motn_recordHistory then replaces the
    // entries one at a time.
    for (uint32_t i = 0; i < car::history_entries; ++i) {
        const kit::GuestRecord e(rdram, r + car::history + history_entry::size * i);
        for (uint32_t j = 0; j < 3; ++j) {
            e.set_u32(history_entry::position + 4 * j, kit::guest_word(rdram, position + 4 * j));
        }
        e.set_f32(history_entry::heading, h);
        e.set_f32(history_entry::speed, v);
        e.set_f32(history_entry::clock, clock);
    }
    // The track data module may be absent, in which case its word is 0 and there is nothing to
    // call.
    if (kit::guest_word(rdram, neighbours::track_data) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::track_data, tdta_slot::update_pos,
                              {r + car::track_progress, bits(0.0f), r + car::position});
    }
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        kit::guest_put_f32(rdram, wheel_address(r, k) + wheel::force, 0.0f);
        kit::guest_put_f32(rdram, wheel_address(r, k) + wheel::force + 4, 0.0f);
    }
    // The transpose supplies just the 3x3 part, so the identity is written first to give the other
    // elements defined values. For a pure rotation the transpose is the inverse.
    set_identity(rdram, ctx, r + car::inverse_transform);
    fmtx(rdram, ctx, fmtx_slot::transpose_3x3, {r + car::inverse_transform, r + car::transform});
    // Forward is the second axis of the body frame, so the speed goes into y alone.
    c.set_f32(car::body_velocity, 0.0f);
    c.set_f32(car::body_velocity + 4, v);
    c.set_f32(car::body_velocity + 8, 0.0f);
    for (const uint32_t vector : {car::angular_velocity, car::linear_accel, car::angular_accel}) {
        for (uint32_t j = 0; j < 3; ++j) {
            c.set_f32(vector + 4 * j, 0.0f);
        }
    }

    const uint32_t scene_record = kit::export_slot(rdram, kit::guest_word(rdram, neighbours::scene), scen_slot::scene_record);
    const uint8_t terrain_number = kit::guest_u8(rdram, scene_record + 8);
    // Has to happen before the ground step, because both ways of placing read the owner's
    // collision number to choose the terrain they query. When the number is unchanged, the terrain
    // channel and the collider are left alone.
    if (kit::guest_s32(rdram, o + owner::collision_number) != terrain_number) {
        kit::guest_word(rdram, o + owner::collision_number) = terrain_number;
        // The camera word is a pointer; the first 16-bit value behind it is the channel number.
        const int16_t camera_number = kit::guest_s16(rdram, kit::guest_word(rdram, o + owner::camera));
        kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::set_channel_terrain,
                              {static_cast<uint32_t>(camera_number), terrain_number});
        const uint32_t owners_car = kit::guest_word(rdram, o + owner::car_motion);
        // The parameter travels as a float's bits, so terrain 3 is sent as the pattern of 3.0 and
        // not as the integer 3.
        isct(rdram, ctx, isct_slot::collider_set_param,
             {kit::guest_word(rdram, owners_car + car::collision_object), 5, bits(static_cast<float>(terrain_number))});
    }

    // Wheel probes are used only with track data loaded and placement mode 0; otherwise the car
    // goes straight to the fallback.
    const bool probes = kit::guest_word(rdram, neighbours::track_data) != 0 &&
                        kit::guest_s32(rdram, globals::placement_mode) == 0;
    module.call(rdram, ctx, probes ? motn_placeOnGround_offset : motn_placeFallback_offset, {r});

    // Done after the ground step because that step tilts the transform; computed earlier, the
    // velocity would ignore the slope the car stands on.
    fmtx(rdram, ctx, fmtx_slot::transform_vector, {r + car::transform, r + car::world_velocity, r + car::body_velocity});
    const uint32_t body = c.u32(car::dynamics_body);
    // A car without a dynamics body keeps its placement in the record alone.
    if (body != 0) {
        const auto udyn = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
            kit::call_module_slot(rdram, ctx, neighbours::dynamics, slot, words);
        };
        // The matrix and both velocities are written first and the body is synced last, so the
        // sync sees the complete new placement. Selector 17 carries the body velocity and 18 the
        // angular velocity.
        udyn(udyn_slot::set_body_matrix, {body, 6, r + car::transform});
        udyn(udyn_slot::set_body_vector, {body, 17, c.u32(car::body_velocity), c.u32(car::body_velocity + 4),
                                          c.u32(car::body_velocity + 8)});
        udyn(udyn_slot::set_body_vector, {body, 18, c.u32(car::angular_velocity), c.u32(car::angular_velocity + 4),
                                          c.u32(car::angular_velocity + 8)});
        udyn(udyn_slot::sync_body, {body});
    }
}

// Sets the car's height and tilt from the ground under its centre, then casts one probe per wheel.
// The result stands only if all four wheels find ground in reach; otherwise motn_placeFallback
// redoes the placement.
TRELIC_FUNC void motn_placeOnGround(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const uint32_t o = c.u32(car::owner);
    const uint32_t terrain_number = kit::guest_word(rdram, o + owner::collision_number);
    const uint32_t object_set = kit::guest_word(rdram, o + owner::object_set);
    kit::GuestStackFrame frame(ctx, 80);
    const GroundAnswer answer(frame);
    // The segment query is laid out as one end point at 0, the other at 12 and a word at 24, which
    // makes 28 bytes.
    const uint32_t query = frame.reserve(28);
    const uint32_t lowered = frame.reserve(12);

    isct(rdram, ctx, isct_slot::terrain_height,
         {answer.id, answer.height, answer.normal, 2, r + car::position, terrain_number});
    // The height must be set before the probe below, which starts from this position.
    c.set_f32(car::position + 8, kit::guest_f32(rdram, answer.height) + p.f32(params::rest_offset));
    // Answers into the same locals as the height query, so a normal it writes replaces the first
    // one before the alignment reads it.
    isct(rdram, ctx, isct_slot::ground_probe,
         {answer.id, answer.height, answer.normal, r + car::position, object_set, terrain_number, 9,
          c.u32(car::probe_length)});
    // Has to come before the wheel loop, since the probe ends are carried into the world by this
    // transform.
    kit::call_module_slot(rdram, ctx, neighbours::utility, misc_slot::align_matrix_to_direction,
                          {answer.normal, r + car::transform});

    c.set_u16(car::wheel_contact_count, 0);
    const float length = c.f32(car::probe_length);
    const float rest = p.f32(params::rest_offset);
    const float travel = p.f32(params::travel_positive);
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        const kit::GuestRecord w(rdram, wheel_address(r, k));
        // Each wheel starts as off the ground, so the paths that leave the loop body early need
        // not mark it again.
        w.set_u16(wheel::off_ground, 1);
        w.set_u16(wheel::touch_flag, 0);
        w.set_u16(wheel::surface_kind, 0);
        const uint32_t mount = probe_address(r, k) + probe_point::b;
        fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, query + 12, mount});
        kit::guest_word(rdram, lowered) = kit::guest_word(rdram, mount);
        kit::guest_word(rdram, lowered + 4) = kit::guest_word(rdram, mount + 4);
        // The end is lowered in the car's own frame and transformed afterwards, so on a slope the
        // probe follows the car's down direction and not the world's.
        kit::guest_put_f32(rdram, lowered + 8, kit::guest_f32(rdram, mount + 8) - length);
        fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, query, lowered});
        kit::guest_word(rdram, query + 24) = 0;
        const uint32_t hit = isct(rdram, ctx, isct_slot::segment_nearest_within,
                                  {query, 0xFF, terrain_number, object_set, w.address() + wheel::hit})
                                 .v0;
        if (hit == 0) {
            w.set_u16(wheel::contact_state, no_ground);
            // Fully dropped: with a rest offset of 10 and a travel of 6 the extension is -16.
            w.set_f32(wheel::extension, -rest - travel);
            continue;
        }
        // Only a terrain hit has a face to look up. A face of the water class has its hit kind
        // rewritten, so that the single test below catches it together with hits that already came
        // back as that kind.
        if (w.s32(wheel::hit_kind) == terrain_hit) {
            const uint32_t texture = kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                                           {terrain_number, w.u32(wheel::hit_face)})
                                         .v0;
            w.set_u16(wheel::surface_kind, static_cast<uint16_t>(surface_class(rdram, ctx, texture & 0xFFFu)));
            if (w.u16(wheel::surface_kind) == water_class) {
                w.set_s32(wheel::hit_kind, static_cast<int32_t>(water_class));
            }
        }
        // Water does not carry a wheel. The wheel stays uncounted, which is enough to send the
        // whole car to the fallback.
        if (w.s32(wheel::hit_kind) == static_cast<int32_t>(water_class)) {
            w.set_u16(wheel::contact_state, 0);
            continue;
        }
        // The fraction turns into a distance along the probe: 0.25 of a length of 80 is 20. With a
        // ride height of 8, a travel of 6 and a rest offset of 10 the limit is 24, so this wheel
        // counts as touching; exactly 24 would not.
        w.set_f32(wheel::height, w.f32(wheel::hit_fraction) * length);
        if (w.f32(wheel::height) < c.f32(car::ride_height) + (travel + rest)) {
            // Contacts are packed by count and not by wheel number. If wheel 0 misses and wheel 1
            // touches, wheel 1 goes into entry 0, and the stored wheel number is what links it
            // back.
            const uint16_t n = c.u16(car::wheel_contact_count);
            const uint32_t entry = r + car::wheel_contacts + wheel_entry::size * n;
            kit::guest_word(rdram, entry + wheel_entry::wheel) = k;
            for (uint32_t j = 0; j < 3; ++j) {
                kit::guest_word(rdram, entry + wheel_entry::normal + 4 * j) = w.u32(wheel::hit_normal + 4 * j);
            }
            c.set_u16(car::wheel_contact_count, static_cast<uint16_t>(n + 1));
            w.set_u16(wheel::off_ground, 0);
            w.set_u16(wheel::touch_flag, 0);
            w.set_f32(wheel::extension, -rest);
        } else {
            w.set_u16(wheel::contact_state, 0);
        }
    }

    // Three touching wheels are not enough. The return matters as well, because the lines below
    // would overwrite the state and counts the fallback has set.
    if (c.u16(car::wheel_contact_count) != car::wheel_count) {
        module.call(rdram, ctx, motn_placeFallback_offset, {r});
        return;
    }
    module.call(rdram, ctx, motn_refreshWheelPlacement_offset, {r});
    c.set_u16(car::state, wheels_down);
    c.set_u16(car::ground_wheel_count, 4);
    c.set_u16(car::previous_ground_wheel_count, 4);
    // Reset before motn_levelBody is given this matrix at the end.
    set_identity(rdram, ctx, r + car::levelling_matrix);
    const uint32_t car_object = kit::guest_word(rdram, o + owner::car_object);
    for (uint32_t i = 0; i < car::wheel_count; ++i) {
        // Lists wheels 0 to 3 as the previous ground wheels, in step with the previous count of 4
        // set above.
        c.set_u16(car::previous_ground_wheels + 2 * i, static_cast<uint16_t>(i));
        const kit::GuestRecord w(rdram, wheel_address(r, i));
        // The offset from the rest position picks the scale by its sign. With a rest offset of 10
        // and an extension of -13, x is -3 and takes the up scale; at 0.5 that gives -1.5 - 10 =
        // -11.5. An x of 0 gives exactly -rest under either scale.
        const float x = w.f32(wheel::extension) + rest;
        const float scale = kit::guest_f32(rdram, car_object + (x > 0.0f ? car_object::drop_scale_down
                                                                           : car_object::drop_scale_up));
        w.set_f32(wheel::second_height, x * scale - rest);
    }
    module.call(rdram, ctx, motn_levelBody_offset, {r, 0, r + car::levelling_matrix, 0});
}

// Places the car without wheel contact: above the highest ground found under the four wheels,
// tilted to the steepest normal, with every wheel hanging. Called directly by motn_placeCar, or by
// motn_placeOnGround when a wheel finds no ground.
TRELIC_FUNC void motn_placeFallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const uint32_t o = c.u32(car::owner);
    const uint32_t terrain_number = kit::guest_word(rdram, o + owner::collision_number);
    const uint32_t object_set = kit::guest_word(rdram, o + owner::object_set);
    kit::GuestStackFrame frame(ctx, 64);
    const GroundAnswer answer(frame);
    const uint32_t point = frame.reserve(12);
    const uint32_t raised = frame.reserve(12);
    const uint32_t kept_normal = frame.reserve(12);

    // The start value is never compared, because wheel 0 always replaces it; ground below height 0
    // therefore works.
    float highest = 0.0f;
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        const kit::GuestRecord w(rdram, wheel_address(r, k));
        // Overwrites whatever motn_placeOnGround may have left in the wheels before it gave up.
        w.set_u16(wheel::off_ground, 1);
        w.set_u16(wheel::touch_flag, 1);
        w.set_u16(wheel::contact_state, 0);
        // The arm is added without being turned by the transform, so it counts as an offset along
        // the world axes. The height is the car's own.
        const float qx = c.f32(car::position) + w.f32(wheel::contact_arm);
        const float qy = c.f32(car::position + 4) + w.f32(wheel::contact_arm + 4);
        const float qz = c.f32(car::position + 8);
        const kit::GuestRecord q(rdram, point);
        q.set_f32(0, qx);
        q.set_f32(4, qy);
        q.set_f32(8, qz);
        const kit::GuestRecord q2(rdram, raised);
        q2.set_f32(0, qx);
        q2.set_f32(4, qy);
        // Start of the last attempt, 200 above the car, for ground that lies higher than the given
        // position.
        q2.set_f32(8, qz + 200.0f);

        // Up to three attempts share the same answer locals: the terrain height, then a probe from
        // the car's height if that found nothing or water, then a probe from the raised point.
        const uint32_t found = isct(rdram, ctx, isct_slot::terrain_height,
                                    {answer.id, answer.height, answer.normal, 2, point, terrain_number})
                                   .v0;
        uint32_t kind = 0;
        // The answered id is looked up only after a find, since otherwise it names no terrain
        // face.
        if (found != 0) {
            const uint32_t texture = kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_texture,
                                                           {terrain_number, kit::guest_word(rdram, answer.id)})
                                         .v0;
            kind = surface_class(rdram, ctx, texture);
        }
        if (found == 0 || kind == water_class) {
            // The probe length equals the car's height, so from a height of 50 it reaches down to
            // 0.
            isct(rdram, ctx, isct_slot::ground_probe,
                 {answer.id, answer.height, answer.normal, point, object_set, terrain_number, 0xFE, bits(qz)});
            // The raised probe is 300 long from 200 above, so it ends 100 below the car: from a
            // height of 50 it covers 250 down to -50.
            if (kit::guest_word(rdram, answer.id) == nothing_found) {
                isct(rdram, ctx, isct_slot::ground_probe,
                     {answer.id, answer.height, answer.normal, raised, object_set, terrain_number, 0xFE, bits(300.0f)});
            }
        }
        const float height = kit::guest_f32(rdram, answer.height);
        if (k == 0 || height > highest) {
            highest = height;
        }
        // A smaller upward component means a steeper surface: of 0.98 and 0.90 the normal with
        // 0.90 is kept. Wheel 0 always fills the local, so it is never compared before it is
        // written.
        if (k == 0 || kit::guest_f32(rdram, answer.normal + 8) < kit::guest_f32(rdram, kept_normal + 8)) {
            for (uint32_t j = 0; j < 3; ++j) {
                kit::guest_word(rdram, kept_normal + 4 * j) = kit::guest_word(rdram, answer.normal + 4 * j);
            }
        }
    }

    // Drops contacts that motn_placeOnGround may have collected before it handed over.
    c.set_u16(car::wheel_contact_count, 0);
    const float rest = p.f32(params::rest_offset);
    const float travel = p.f32(params::travel_positive);
    const float ride = c.f32(car::ride_height);
    // Leaves room for the full wheel drop and twice the ride height: ground at 100, rest offset
    // 10, travel 6 and ride height 8 put the car at 132.
    c.set_f32(car::position + 8, (travel + (rest + highest)) + (ride + ride));
    kit::call_module_slot(rdram, ctx, neighbours::utility, misc_slot::align_matrix_to_direction,
                          {kept_normal, r + car::transform});
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        // The same fully dropped extension that a wheel without ground gets in motn_placeOnGround.
        kit::guest_put_f32(rdram, wheel_address(r, k) + wheel::extension, -rest - travel);
    }
    c.set_u16(car::state, fallback_placed);
    // Both counts are 0 to agree with the wheels, which are all marked off the ground.
    c.set_u16(car::ground_wheel_count, 0);
    c.set_u16(car::previous_ground_wheel_count, 0);
    set_identity(rdram, ctx, r + car::levelling_matrix);
}

// Changes the speed in place: the transform, the position and the angular velocity stay as they
// are, and any sideways or vertical body velocity is lost.
TRELIC_FUNC void motn_setForwardSpeed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const float v = std::bit_cast<float>(args.word(1));
    c.set_f32(car::speed, v);
    c.set_f32(car::body_velocity, 0.0f);
    c.set_f32(car::body_velocity + 4, v);
    c.set_f32(car::body_velocity + 8, 0.0f);
    // Uses the car's current transform, so the new speed points wherever the car faces now.
    fmtx(rdram, ctx, fmtx_slot::transform_vector, {r + car::transform, r + car::world_velocity, r + car::body_velocity});
    const uint32_t body = c.u32(car::dynamics_body);
    if (body != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_body_vector,
                              {body, 17, c.u32(car::body_velocity), c.u32(car::body_velocity + 4),
                               c.u32(car::body_velocity + 8)});
    }
}

// Clears the motion vectors in the car record alone; car::speed and the dynamics body are not
// written here.
TRELIC_FUNC void motn_bringToRest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_record(rdram, kit::Arguments(rdram, ctx).word(0));
    c.set_u16(car::state, 0);
    for (const uint32_t vector :
         {car::body_velocity, car::world_velocity, car::angular_velocity, car::linear_accel, car::angular_accel}) {
        for (uint32_t j = 0; j < 3; ++j) {
            c.set_f32(vector + 4 * j, 0.0f);
        }
    }
}

// Keeps a ring of recent places, writing at most one entry per call and about one per unit of the
// frame step, and updates the track progress on each call.
TRELIC_FUNC void motn_recordHistory(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    c.set_f32(car::history_timer, c.f32(car::history_timer) - frame_step(rdram));
    if (c.f32(car::history_timer) < 0.0f) {
        // Adding 1 instead of setting 1 carries the overshoot over, so the spacing does not drift:
        // a timer of -0.02 becomes 0.98.
        c.set_f32(car::history_timer, c.f32(car::history_timer) + 1.0f);
        int32_t index = c.s32(car::history_index) + 1;
        // MENDED: an index outside 0..9 (the record is the game heap's to corrupt) wrote
        // past the ring; it wraps to 0 as the tenth entry does.
        if (index >= static_cast<int32_t>(car::history_entries) || index < 0) {
            index = 0;
        }
        // The index is moved before the write, so it names the newest entry, and the oldest one
        // follows it in the ring.
        c.set_s32(car::history_index, index);
        const kit::GuestRecord e(rdram, r + car::history + history_entry::size * static_cast<uint32_t>(index));
        for (uint32_t j = 0; j < 3; ++j) {
            e.set_u32(history_entry::position + 4 * j, c.u32(car::position + 4 * j));
        }
        e.set_f32(history_entry::heading, c.f32(car::heading));
        e.set_f32(history_entry::speed, c.f32(car::speed));
        e.set_f32(history_entry::clock, kit::guest_f32(rdram, globals::race_clock));
        // The marked entry has just been overwritten, so the mark is dropped to -1 instead of
        // pointing at a different place.
        if (c.s32(car::history_mark) == index) {
            c.set_s32(car::history_mark, -1);
        }
    }
    // Outside the timer test on purpose of order: the progress follows every call, not just those
    // that write an entry.
    if (kit::guest_word(rdram, neighbours::track_data) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::track_data, tdta_slot::update_pos,
                              {r + car::track_progress, bits(100.0f), r + car::position});
    }
}

TRELIC_FUNC void motn_copyTransform(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The copy takes its destination first, so the caller's second argument receives the transform
    // of the car in the first.
    fmtx(rdram, ctx, fmtx_slot::copy, {args.word(1), args.word(0) + car::transform});
}

} // namespace car_motion_placement_cpp
