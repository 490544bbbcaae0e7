// The race set-up: each AI car gets its grid place after the human players, its track
// position, its place on the road, a display object with the AI car model, a car
// object, its profile (taken in turn so that seven drivers use each profile once), its
// top speed, a rigid body and its race-order node; the debug target marker follows when
// the game's switch asks for it. And the two axis rebuilds the set-up and the ground
// follow use.
#include <algorithm>
#include <bit>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace drivers_setup_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace cara_slot = game::car::car::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

namespace {

// Distance in bytes between the axis rows of a matrix, four floats each.
constexpr uint32_t row_bytes = 16;

// Scales the three axis rows to unit length in place; the fourth row of the matrix is left as it
// is.
void normalize_rows(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    for (uint32_t row = 0; row < 3; ++row) {
        vec_normalize(rdram, ctx, m + row * row_bytes, m + row * row_bytes);
    }
}

/// The car object's properties at the start: the car's tags as the set-up gives them,
/// tag 25's float as a double in the variable list.
void set_up_car_object(uint8_t* rdram, trelic_context* ctx, uint32_t car) {
    // The variadic prototype matters because a float in a C variable argument list travels as a
    // double, which affects how the arguments are laid out.
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(car).word(5).word(1).word(7).word(1).word(3).word(1);
    call.word(24).word(1).word(25).double_precision(0.0).word(4).word(1).word(0);
    neighbours.call(call, state::car_module, cara_slot::set);
}

/// The debug target marker: model 52, drawn through its colour callback, flagged drawn
/// and not solid, at the identity.
void create_target_marker(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    // The model is acquired before the marker object is given it.
    kit::engine_asset_acquire(rdram, ctx, setup::model_type, setup::marker_model);
    const uint32_t marker = slot_call(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    s.set_u32(state::target_marker, marker);
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {marker, setup::marker_model});
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set,
              {marker, setup::marker_callback_kind, module.address_of(aimd_setBlendColour_offset), 0});
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::add_flags, {marker, 0x02});
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::clear_flags, {marker, 0x01});
    // The matrix call takes a guest address, so the identity is built in 64 bytes of guest stack,
    // held until this function returns.
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t identity = frame.reserve(64);
    mtx_identity(rdram, ctx, identity);
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {marker, 0, identity});
}

/// One driver's record, from its zeroing to its race-order node.
void set_up_driver(uint8_t* rdram, trelic_context* ctx, int32_t i, int32_t first_profile, uint32_t start_point,
                   float start_offset, float speed) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t d = driver_address(static_cast<uint32_t>(i));
    const kit::GuestRecord r(rdram, d);
    // Human players take the first grid entries: with two humans, driver 0 uses entry 2 and driver
    // 1 entry 3.
    const uint32_t grid =
        s.u32(state::grid) + static_cast<uint32_t>(s.s32(state::human_count) + i) * grid_entry::size;

    // Clears the whole record, so it has to come before any other write to it.
    kit::engine_fill_memory(rdram, ctx, d, 0, driver::size);
    mtx_identity(rdram, ctx, d);
    const uint32_t pos = d + driver::track_pos;
    slot_call(rdram, ctx, module_words::track_data, tdta::slot::init_pos, {pos});
    // The caller's offset and the game's own setting are added together and shift the grid
    // distance: 40 on the grid with offsets 5 and 10 starts at 55.
    const float offset = start_offset + kit::guest_f32(rdram, game_settings::start_distance_offset);
    update_pos(rdram, ctx, pos, kit::guest_f32(rdram, grid + grid_entry::distance) + offset, 0);
    const float lateral = kit::guest_f32(rdram, grid + grid_entry::lateral);
    r.set_f32(driver::track_lateral, lateral);

    r.set_f32(driver::longitudinal_acceleration, 0.0f);
    r.set_u16(driver::outside_control, 0);
    r.set_f32(driver::outside_steering, 0.0f);
    r.set_u16(driver::speed_hold, 0);
    r.set_u8(driver::ground_state, 1);
    r.set_u16(driver::engine_sound_kind, 3);
    // This handle belongs to the module's state, not to the driver's record, so the same one is
    // initialised again for each driver.
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle,
              {module.address_of(state::engine_sound)});

    // The road's up direction has to be in the matrix before aimd_orientToForward below, which
    // builds the other axes from it.
    road_point(rdram, ctx, pos, d + driver::position, d + driver::up);
    const uint32_t segment = segment_of(rdram, ctx, r.u32(driver::track_pos));
    // The grid's lateral value is a fraction of half the road width: 0.5 on a segment 12 wide
    // gives an offset of 3.
    r.set_f32(driver::lateral_offset, lateral * kit::guest_f32(rdram, segment + tdta::segment::width) * 0.5f);
    module.call(rdram, ctx, aimd_orientToForward_offset, {d, segment + tdta::segment::forward});

    // Copied after the orientation is done, so the previous matrix equals the current one and the
    // first frame sees no turn from the identity.
    mtx_copy(rdram, ctx, d + driver::previous_matrix, d);
    const uint32_t rest = module.address_of(state::rest_vector);
    vec_copy(rdram, ctx, d + driver::angular_velocity, rest);
    vec_copy(rdram, ctx, d + driver::previous_angular_velocity, rest);
    // A positive start speed gives a rolling start; zero or a negative value leaves the velocities
    // at the rest vector.
    if (speed > 0.0f) {
        vec_copy(rdram, ctx, d + driver::local_velocity, rest);
        r.set_f32(driver::forward_speed, speed);
        vec_copy(rdram, ctx, d + driver::previous_local_velocity, d + driver::local_velocity);
        // The local velocity is turned into world space by the driver's matrix, so the car must
        // already be oriented along the road.
        mtx_rotate_vector(rdram, ctx, d, d + driver::world_velocity, d + driver::local_velocity);
        vec_copy(rdram, ctx, d + driver::previous_world_velocity, d + driver::world_velocity);
    } else {
        for (const uint32_t v : {driver::local_velocity, driver::previous_local_velocity, driver::world_velocity,
                                 driver::previous_world_velocity}) {
            vec_copy(rdram, ctx, d + v, rest);
        }
    }
    r.set_u16(driver::respawn_state, 0);
    r.set_u16(driver::destroyed_state, 0);
    r.set_u16(driver::active, 1);
    r.set_u16(driver::index, static_cast<uint16_t>(i));
    r.set_f32(driver::front_clearance, 0.0f);
    r.set_f32(driver::rear_clearance, 0.0f);

    const uint32_t object = slot_call(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    r.set_u32(driver::display_object, object);
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {object, setup::car_model});
    // The driver's record begins with its matrix, which is why the record's address serves as the
    // matrix here.
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, d});

    const uint32_t car = neighbours.call(rdram, ctx, state::car_module, cara_slot::create_car, {0, object, 0}).v0;
    r.set_u32(driver::car, car);
    set_up_car_object(rdram, ctx, car);

    // Drivers take consecutive numbers that end at the last one of the difficulty level. With
    // seven profiles, level 1 and three drivers, first_profile is 10 and the numbers are 11, 12
    // and 13.
    const int32_t number = first_profile + 1 + i;
    kit::guest_word(rdram, car + car_record::profile_number) = static_cast<uint32_t>(number);
    kit::guest_word(rdram, car + car_record::profile_kind) = car_record::ai_profile_kind;
    // The remainder drops the level and leaves the profile's index: 11, 12 and 13 give 4, 5 and 6
    // of seven.
    const uint32_t p = module.address_of(state::profiles) + static_cast<uint32_t>(number % profile::count) * profile::size;
    const kit::GuestRecord prof(rdram, p);
    r.set_f32(driver::look_ahead_time, prof.f32(profile::look_ahead_time));
    r.set_f32(driver::brake_factor, prof.f32(profile::brake_factor));
    r.set_f32(driver::engine_factor, prof.f32(profile::engine_factor));
    r.set_f32(driver::grip_factor, prof.f32(profile::grip_factor));
    // Holds an address inside the profile, not a copy, so a change to the profile's gains reaches
    // the driver.
    r.set_u32(driver::behaviour_gains, p + profile::behaviour_gains);

    const float scale = kit::guest_f32(rdram, s.u32(state::difficulty_record) + tuning::speed_scale);
    const float top = s.f32(state::top_speed_factor) * scale * prof.f32(profile::speed_factor);
    r.set_f32(driver::top_speed, top);
    r.set_f32(driver::top_speed_scale, 1.0f);
    // The difficulty scale enters the target a second time: a factor of 50, scale 0.9 and profile
    // factor 1 give a top speed of 45 and a target of 40.5.
    r.set_f32(driver::target_speed, top * scale);

    call_own(rdram, ctx, aimd_createBody_offset, d);
    // The first driver alone supplies the caller's start point, its position raised by 10 in z; a
    // null address skips this.
    if (i == 0 && start_point != 0) {
        const Vec3 at = load_vec3(rdram, d + driver::position);
        store_vec3(rdram, start_point, {at.x, at.y, at.z + 10.0f});
    }
    // The speed goes first as a float, matching how aimd_addRacer reads its arguments. The node
    // keeps the address of this record's track position, so the race order follows the driver as
    // it moves.
    const uint32_t node = module.call(kit::GuestCall(rdram, ctx)
                                          .single(r.f32(driver::forward_speed))
                                          .word(pos)
                                          .word(car),
                                      aimd_addRacer_offset)
                              .v0;
    r.set_u32(driver::rank_node, node);
    // aimd_addRacer leaves this field at 0, and until it is written the node would pass for a
    // human's.
    kit::guest_word(rdram, node + rank_node::driver) = d;
    call_own(rdram, ctx, aimd_feedCarObject_offset, d);
}

} // namespace

// Prepares the grid and the car model, then sets up the drivers in index order. The two floats
// arrive as bit patterns in word arguments.
TRELIC_FUNC void aimd_initDrivers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t start_point = args.word(0);
    const float start_offset = std::bit_cast<float>(args.word(1));
    const float speed = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t scene = game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene),
                                                  game::world::scene::slot::scene_record);
    // Stored before the early return, so the grid address is set even when there are no drivers;
    // set_up_driver reads it from the state.
    s.set_u32(state::grid, kit::guest_word(rdram, scene + setup::grid_table));
    const int32_t count = driver_count(rdram);
    if (!track_data_loaded(rdram) || count <= 0) {
        return;
    }
    // Both modules are held while the car model is acquired and released straight after.
    kit::acquire_module(rdram, ctx, setup::texture_type);
    kit::acquire_module(rdram, ctx, setup::model_type);
    kit::engine_asset_acquire(rdram, ctx, setup::model_type, setup::car_model);
    kit::release_module(rdram, ctx, setup::texture_type);
    kit::release_module(rdram, ctx, setup::model_type);

    // Difficulties above the highest profile level share that level's numbers.
    const int32_t level = std::min(kit::guest_s32(rdram, game_settings::difficulty), tuning::highest_profile_level);
    // One less than the first driver's number. With seven profiles, level 0 and seven drivers it
    // is -1, so the numbers run from 0 to 6.
    const int32_t first_profile = profile::count * level + profile::count - 1 - count;
    for (int32_t i = 0; i < count; ++i) {
        set_up_driver(rdram, ctx, i, first_profile, start_point, start_offset, speed);
    }
    if (s.s32(state::debug_switch) != 0) {
        create_target_marker(rdram, ctx);
    }
}

// Keeps the given forward direction and corrects the others to be square to it. The matrix's old
// up row must not be parallel to forward, or the cross product is zero and no right axis comes
// out.
TRELIC_FUNC void aimd_orientToForward(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t m = args.word(0);
    const uint32_t forward = args.word(1);
    vec_copy(rdram, ctx, m + driver::forward, forward);
    vec_cross(rdram, ctx, m + driver::right, forward, m + driver::up);
    // The old up is replaced only after it has given the right axis. Forward (0, 1, 0) with up (0,
    // 0.6, 0.8) gives right (0.8, 0, 0), then up (0, 0, 0.8).
    vec_cross(rdram, ctx, m + driver::up, m + driver::right, forward);
    // Cross products of vectors that are not square or not of unit length come out at other
    // lengths, so the rows are scaled last.
    normalize_rows(rdram, ctx, m);
}

// The counterpart that keeps the given right axis: up comes from it and the old forward, then
// forward is rebuilt square to both. The old forward must not be parallel to the given axis.
TRELIC_FUNC void aimd_orientToAxisX(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t m = args.word(0);
    const uint32_t v = args.word(1);
    vec_copy(rdram, ctx, m + driver::right, v);
    vec_cross(rdram, ctx, m + driver::up, v, m + driver::forward);
    vec_cross(rdram, ctx, m + driver::forward, m + driver::up, v);
    normalize_rows(rdram, ctx, m);
}

} // namespace drivers_setup_cpp
