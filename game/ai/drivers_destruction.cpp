// A destroyed AI car explodes: it breaks into debris with the explosion sound, hides and
// lies below the world for two seconds, then waits hidden and out of the dynamics until the
// road about its track position is clear of other racers, when it is put back on the
// centre line at the respawn speed, where it was destroyed.
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace drivers_destruction_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace piec_slot = game::world::debris::slot;

namespace {

constexpr uint32_t shown_flag = 0x01;
constexpr float explosion_seconds = 2.0f;
constexpr float below_world = -1000.0f;
constexpr float explosion_lift = 2.0f;
constexpr uint32_t debris_model = 99;
// Clearances along the track, compared with the absolute gap: a human 120 away keeps the car
// waiting, an AI car 120 away does not.
constexpr float human_clearance = 150.0f;
constexpr float ai_clearance = 30.0f;

// Adds or clears the one bit, so the display object's other flags survive.
void flag_shown(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, bool shown) {
    slot_call(rdram, ctx, module_words::display_objects, shown ? dobj_slot::add_flags : dobj_slot::clear_flags,
              {r.u32(driver::display_object), shown_flag});
}

// The car object takes a list of tag and value pairs ended by 0, hence the variadic call.
void tell_car_shown(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, bool shown) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(r.u32(driver::car)).word(static_cast<uint32_t>(cara_tag::shown)).word(shown ? 1 : 0).word(0);
    neighbours.call(call, state::car_module, cara_slot::set);
}

/// Hidden or shown again: the display object's flag, then the car object.
void show(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, bool shown) {
    flag_shown(rdram, ctx, r, shown);
    tell_car_shown(rdram, ctx, r, shown);
}

float volume_factor(uint8_t* rdram, trelic_context* ctx) {
    return slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
}

void explode(uint8_t* rdram, trelic_context* ctx, uint32_t d) {
    const kit::GuestRecord r(rdram, d);
    // The handle is one cell of module state shared by all drivers, so it is initialised again
    // before each explosion plays.
    const uint32_t handle = module.address_of(state::explosion_sound);
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {handle});
    // Velocities are three 4-byte floats, so +8 is z, the vertical one that drive_near pulls down
    // by gravity.
    const uint32_t vz = driver::world_velocity + 8;
    // Must come before the shatter call, which is handed this velocity's address: the pieces are
    // given the lifted speed.
    r.set_f32(vz, r.f32(vz) + explosion_lift);
    kit::GuestCall pieces(rdram, ctx);
    pieces.word(r.u32(driver::display_object)).word(debris_model).word(d + driver::world_velocity).single(8.0f);
    pieces.single(2.0f).word(0xFFFFFFFFu);
    const uint32_t debris = slot_call(pieces, module_words::debris, piec_slot::shatter_object).v0;
    // The debris object just created is linked to the car object, so this has to follow the
    // shatter call that returns it.
    neighbours.call(rdram, ctx, state::car_module, cara_slot::attach_linked_object, {debris, r.u32(driver::car)});
    const float volume = volume_factor(rdram, ctx);
    kit::GuestCall play(rdram, ctx);
    // A driver record begins with its matrix, which is why d itself can be passed as the place to
    // play the sound.
    play.word(handle).word(sound::explosion).word(sound::top_priority).single(volume).single(1.0f).single(0.0f).word(d);
    slot_call(play, module_words::sound_manager, sndm_slot::play_at_matrix);
    tell_car_shown(rdram, ctx, r, false);
    flag_shown(rdram, ctx, r, false);
    // -1 means the explosion is running. As it is no longer 1 or more, aimd_explodeDriver will not
    // break the car up a second time.
    r.set_u16(driver::destroyed_state, static_cast<uint16_t>(-1));
    r.set_u8(driver::hit, 0);
    r.set_f32(driver::explosion_timer, explosion_seconds);
    // Zero clearances fail drive_near's airborne test, so values from before the crash do not
    // linger.
    r.set_f32(driver::rear_clearance, 0.0f);
    r.set_f32(driver::front_clearance, 0.0f);
    // Only z is moved. The track distance is kept, and aimd_respawnDriver relies on it to find the
    // place again.
    r.set_f32(driver::position + 8, below_world);
}

/// Whether a racer stands too near the driver's track position for it to come back.
bool road_blocked(uint8_t* rdram, const kit::GuestRecord& r) {
    const float own = r.f32(driver::track_distance);
    // Starts at the front of the order and follows the behind links until they end in 0, so the
    // driver's own node is visited too.
    for (uint32_t n = module.cells(rdram).u32(state::order_tail); n != 0;
         n = kit::guest_word(rdram, n + rank_node::behind)) {
        const float distance =
            kit::guest_f32(rdram, kit::guest_word(rdram, n + rank_node::track_pos) + tdta::track_pos::distance);
        // Racers ahead and behind count alike. For the driver's own node the gap is 0.
        const float gap = std::fabs(distance - own);
        // A 0 here marks a human. AI cars that are themselves respawning do not block, which also
        // excludes this driver: its respawn_state must therefore be nonzero before road_blocked is
        // called, or it would block itself.
        const uint32_t other = kit::guest_word(rdram, n + rank_node::driver);
        if (other == 0) {
            if (gap < human_clearance) {
                return true;
            }
        } else if (gap < ai_clearance && kit::guest_s16(rdram, other + driver::respawn_state) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Steps destroyed_state from 1 or more (just destroyed) to -1 (exploding) to 0 (over).
// aimd_driveDriver calls it each frame while the state is nonzero.
TRELIC_FUNC void aimd_explodeDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    if (r.s16(driver::destroyed_state) >= 1) {
        explode(rdram, ctx, d);
    }
    // Read again because explode has just set it to -1; the frame of the explosion thus already
    // counts against the timer.
    if (r.s16(driver::destroyed_state) != -1) {
        return;
    }
    r.set_f32(driver::explosion_timer, r.f32(driver::explosion_timer) - frame_time(rdram));
    if (!(r.f32(driver::explosion_timer) > 0.0f)) {
        flag_shown(rdram, ctx, r, true);
        r.set_u16(driver::destroyed_state, static_cast<uint16_t>(0));
        // Both states change together. With destroyed_state at 0 and respawn_state still 0,
        // aimd_driveDriver would go straight on to driving the car from below the world.
        r.set_u16(driver::respawn_state, static_cast<uint16_t>(1));
    }
}

// Steps respawn_state from 1 (just handed over) to -1 (waiting for the road) to 0 (driving). While
// the road is blocked it returns early and tries again the next frame, with no time limit.
TRELIC_FUNC void aimd_respawnDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const uint32_t b = r.u32(driver::body);
    if (r.s16(driver::respawn_state) == 1) {
        // World 0 takes the body out of the dynamics. It is done once, on the first frame, as the
        // state then moves to -1.
        slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_world, {b, 0});
        show(rdram, ctx, r, false);
        r.set_u16(driver::respawn_state, static_cast<uint16_t>(-1));
    }
    if (road_blocked(rdram, r)) {
        return;
    }
    // The body rejoins the world before its new state is pushed and synchronised at the end.
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_world,
              {b, kit::guest_word(rdram, game_settings::dynamics_world)});
    show(rdram, ctx, r, true);
    r.set_f32(driver::lateral_velocity, 0.0f);
    r.set_f32(driver::vertical_velocity, 0.0f);
    // Zero lateral offset is the centre line; track_distance is untouched, so the car returns
    // where it was destroyed.
    r.set_f32(driver::track_lateral, 0.0f);
    r.set_f32(driver::forward_speed, s.f32(state::respawn_speed));
    // Builds the car's frame from the track position, so it needs the lateral offset set above and
    // must precede every use of the matrix below.
    track_frame(rdram, ctx, d + driver::track_pos, d);
    // The previous matrix and velocity are made equal to the new ones, so that the pair shows no
    // jump from below the world.
    mtx_copy(rdram, ctx, d + driver::previous_matrix, d);
    vec_copy(rdram, ctx, d + driver::previous_local_velocity, d + driver::local_velocity);
    // Turns the local velocity into the world one, which needs both the new matrix and the new
    // speeds.
    mtx_rotate_vector(rdram, ctx, d, d + driver::world_velocity, d + driver::local_velocity);
    r.set_u16(driver::respawn_state, static_cast<uint16_t>(0));
    call_own(rdram, ctx, aimd_pushStateToBody_offset, d);
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::sync_body, {b});
}

} // namespace drivers_destruction_cpp
