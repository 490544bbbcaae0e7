// The wreck sequence and the car events that turn motion states into presentation: the
// wreck's start and two-second countdown, its effects fired once and its end, the step of a
// car in water, the boost the race and intro modules give for their event 278, and the one
// chance in four of sound 234 after a terrain explosion.
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/effects/splashes.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "game/world/debris.h"
#include "game/world/explosions.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace car_motion_wreck_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace camm_slot = game::car::camera::slot;
namespace caud_slot = game::car::car_audio::slot;

namespace {

// Drives a car through its wreck, its time in water and its boost by writing the car record and
// sending events to the sound, camera, car and dynamics modules. The wreck runs on
// car::wreck_stage: a start writes 1, the countdown runs at 2 and its end writes 3.
// motn_fireWreckEffects takes the body out of the dynamics world and motn_endWreck puts it back,
// so the two belong together in that order. The water step relies on the splash handle and water
// byte left by motn_enterWater.
constexpr uint16_t wrecked = 7;
constexpr int32_t crash_track = 5;
constexpr uint32_t crash_track_sound = 15;
constexpr uint32_t wreck_sound_id = 62;
constexpr uint32_t boost_sound_id = 107;
constexpr uint32_t chance_sound_id = 234;
constexpr uint32_t priority = 0x7FFF;
constexpr uint32_t water_key = 27;
constexpr uint32_t boost_key = 10;
constexpr uint32_t camera_water = 14;
constexpr uint32_t camera_wreck = 18;
constexpr uint32_t camera_wreck_distance = 0x15C; // f32 of the camera record
constexpr uint8_t no_emitter = 255;
constexpr float wreck_seconds = 2.0f;

// The three floats travel as raw bits in integer words, so callers pass plain numbers and must not
// convert them first.
void rumble(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& o, float strength, float seconds, float delay) {
    kit::call_module_slot(rdram, ctx, neighbours::rumble, rumb_slot::request,
                          {o.u32(owner::port), bits(strength), bits(seconds), bits(delay)});
}

/// The car module's event call: (object, key, value, then further words ended by 0).
void car_event(uint8_t* rdram, trelic_context* ctx, uint32_t object, std::initializer_list<uint32_t> words) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(object);
    // The closing 0 is not added here: each list must bring its own, as {boost_key, 1, 0} does.
    for (const uint32_t w : words) {
        call.word(w);
    }
    call.call_export(module.cells(rdram).u32(state::car_module), cara_slot::set);
}

// Sends a single key with an integer value and adds the closing 0 itself, unlike car_event.
void camera_event(uint8_t* rdram, trelic_context* ctx, uint32_t camera, uint32_t key, uint32_t value) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(camera).word(key).word(value).word(0);
    call.call_export(kit::guest_word(rdram, neighbours::cameras), camm_slot::set_attributes);
}

float volume_a(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::get_volume_scale_a).f0;
}

} // namespace

// Both starts a wreck and counts it down. At stage 2 a call only takes time off the timer; at any
// other stage it writes state 7, stage 1 and a full timer again. The silencing and the wreck sound
// belong to stage 0 alone, so a repeated start does not replay them.
TRELIC_FUNC void motn_wreckCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t position = args.word(1);
    // Only the low 16 bits of the third argument count, so 0x10000 reads as no explosion. A zero
    // position also rules the explosion out.
    const bool explodes = static_cast<uint16_t>(args.word(2)) != 0 && position != 0;
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    const uint16_t stage = c.u16(car::wreck_stage);
    if (stage == 2) {
        c.set_f32(car::wreck_timer, c.f32(car::wreck_timer) - frame_step(rdram));
        // The test is strictly below zero: with steps of 0.5 the timer reads 1.5, 1.0, 0.5 and
        // 0.0, and only the fifth call clamps it and moves to stage 3.
        if (c.f32(car::wreck_timer) < 0.0f) {
            c.set_f32(car::wreck_timer, 0.0f);
            c.set_u16(car::wreck_stage, 3);
        }
        return;
    }
    if (stage == 0) {
        const uint32_t sound = module.address_of(state::wreck_sound);
        kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::init_handle, {sound});
        // Stays in force until motn_endWreck unmutes the car.
        kit::call_module_slot(rdram, ctx, neighbours::car_audio, caud_slot::silence_car,
                              {o.u32(owner::car_audio), o.u32(owner::port)});
        if (kit::guest_s32(rdram, globals::current_track) == crash_track) {
            kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::kill_sound, {crash_track_sound});
        }
        // The wreck sound stands in for the explosion; with an explosion, the handle is
        // initialised but nothing is played on it here.
        if (!explodes) {
            kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::play_handle,
                                  {sound, wreck_sound_id, priority, bits(volume_a(rdram, ctx)), bits(1.0f)});
        }
    }
    // Outside the stage 0 block, so a restart at stage 1 or 3 spawns another explosion. Its size
    // is four times the car's bounding radius: 1.5 gives 6.0.
    if (explodes) {
        kit::call_module_slot(rdram, ctx, neighbours::explosions, game::world::explosions::slot::spawn,
                              {position, bits(c.f32(car::bound_radius) * 4.0f)});
    }
    c.set_u16(car::state, wrecked);
    c.set_u16(car::wreck_stage, 1);
    c.set_f32(car::wreck_timer, wreck_seconds);
}

// Takes the car out of the dynamics world, clears flag 1 on its object set and replaces it with
// debris. It does not look at the wreck stage, so every call fires the whole set again and the
// caller has to call it once per wreck.
TRELIC_FUNC void motn_fireWreckEffects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    // World 0 detaches the body; motn_endWreck attaches it to the dynamics container again.
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_body_world, {c.u32(car::dynamics_body), 0});
    kit::call_module_slot(rdram, ctx, neighbours::display_objects, dobj_slot::clear_flags, {o.u32(owner::object_set), 1});
    car_event(rdram, ctx, o.u32(owner::car_object), {water_key, 0, 10, 0, 0});
    // Three rumbles of half a second end to end, at delays 0, 0.5 and 1.0, fading from 1.0 through
    // 0.7 to 0.4 over 1.5 seconds.
    rumble(rdram, ctx, o, 1.0f, 0.5f, 0.0f);
    rumble(rdram, ctx, o, 0.7f, 0.5f, 0.5f);
    rumble(rdram, ctx, o, 0.4f, 0.5f, 1.0f);
    const uint32_t camera = o.u32(owner::camera);
    kit::GuestCall camera_call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    camera_call.word(camera).word(camera_wreck).word(3);
    // A float passed to a variadic function is promoted to double, so the distance cannot go
    // through camera_event, which takes integer words only. The value sent is the one already in
    // the camera record.
    camera_call.double_precision(static_cast<double>(kit::guest_f32(rdram, camera + camera_wreck_distance))).word(0);
    camera_call.call_export(kit::guest_word(rdram, neighbours::cameras), camm_slot::set_attributes);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t parameters = frame.reserve(12);
    // The debris routine takes an address in guest memory, so it is given a stack copy of the 12
    // bytes and not the module's own cells.
    kit::copy_guest_bytes(rdram, parameters, module.address_of(state::debris_parameters), 12);
    const uint32_t debris = kit::call_module_slot(rdram, ctx, neighbours::debris, game::world::debris::slot::shatter_object,
                                                  {o.u32(owner::object_set), 99, parameters, bits(8.0f), bits(2.0f),
                                                   static_cast<uint32_t>(-1)})
                                .v0;
    // call_module_slot takes the address of the cell that holds the export table, whereas
    // call_export in car_event takes the table address read from it.
    kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::attach_linked_object,
                          {debris, o.u32(owner::car_object)});
}

// Undoes motn_fireWreckEffects and the silencing done by motn_wreckCar: body back in the world,
// flag 1 set, water key back to 1, car unmuted. It does not write the car's state, wreck stage or
// timer itself.
TRELIC_FUNC void motn_endWreck(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_body_world,
                          {c.u32(car::dynamics_body), kit::guest_word(rdram, globals::dynamics_container)});
    kit::call_module_slot(rdram, ctx, neighbours::display_objects, dobj_slot::add_flags, {o.u32(owner::object_set), 1});
    camera_event(rdram, ctx, o.u32(owner::camera), camera_water, 0);
    car_event(rdram, ctx, o.u32(owner::car_object), {water_key, 1, 0});
    kit::call_module_slot(rdram, ctx, neighbours::car_audio, caud_slot::unmute_car, {o.u32(owner::port)});
    const uint8_t emitter = module.cells(rdram).u8(state::second_emitter);
    // Only 255 means no emitter; 0 is passed to stop like any other number.
    if (emitter != no_emitter) {
        kit::call_module_slot(rdram, ctx, neighbours::emitters, emit_slot::stop, {emitter});
    }
}

// While the splash is active, each call refreshes the car's water key and returns. Once the splash
// has ended, or if none ever started, it restores the collider and both water keys and respawns
// the car.
TRELIC_FUNC void motn_waterStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    const uint8_t water = c.u8(car::water);
    if (water != 0) {
        const kit::GuestRecord splash(rdram, c.u32(car::splash));
        if (splash.u32(game::effects::splashes::splash::active) == 0) {
            // Clearing the byte lets the code run on to the respawn and lets motn_enterWater
            // accept the car again.
            c.set_u8(car::water, 0);
        } else {
            // The race clock is a float and the start time a double, so the clock is widened
            // before subtracting.
            const double since = static_cast<double>(kit::guest_f32(rdram, globals::race_clock)) -
                                 kit::guest_f64(rdram, splash.address() + game::effects::splashes::splash::start_time);
            // Water 2 keeps the key at 1 for the first quarter second: 0.1 gives 1 and 0.3 gives
            // 0. Water 1 gives 0 from the start.
            car_event(rdram, ctx, o.u32(owner::car_object), {water_key, since > 0.25 || water == 1 ? 0u : 1u, 0});
            if (c.u8(car::water) != 0) {
                return;
            }
        }
    }
    // Reverses the zero that motn_enterWater wrote to the same parameter, before the car is
    // respawned.
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_collider_param,
                          {c.u32(car::dynamics_collider), 0, bits(1.0f)});
    car_event(rdram, ctx, o.u32(owner::car_object), {water_key, 1, 0});
    camera_event(rdram, ctx, o.u32(owner::camera), camera_water, 0);
    module.call(rdram, ctx, motn_respawnCar_offset, {r});
}

// Plays the boost sound, sets the boost time, rumbles and turns on key 10 of the car object. The
// time is overwritten, not added to, so a second boost restarts the period and does not lengthen
// it.
TRELIC_FUNC void motn_startBoost(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    const uint32_t sound = module.address_of(state::boost_sound);
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::init_handle, {sound});
    const float v = volume_a(rdram, ctx);
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::play_handle,
                          {sound, boost_sound_id, priority, bits(v * constant(rdram, state::boost_volume)), bits(1.0f)});
    // Copied as a raw word, which keeps the bits of the cell unchanged.
    c.set_u32(car::boost_time, module.cells(rdram).u32(state::boost_seconds));
    // The first rumble lasts two seconds and runs beneath the other two, which start at 0.5 and
    // 1.0, so the strength builds up where the wreck's fades.
    rumble(rdram, ctx, o, 0.4f, 2.0f, 0.0f);
    rumble(rdram, ctx, o, 0.7f, 0.5f, 0.5f);
    rumble(rdram, ctx, o, 1.0f, 0.5f, 1.0f);
    car_event(rdram, ctx, o.u32(owner::car_object), {boost_key, 1, 0});
}

// Plays the sound only if the category level is not 0, the draw succeeds and a request is waiting,
// tested in that order.
TRELIC_FUNC void motn_chanceSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t level = kit::guest_s32(rdram, game::engine::sound_manager::settings::category1_level);
    if (level == 0) {
        return;
    }
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::set_category1_level, {static_cast<uint32_t>(level)});
    const float random = kit::call_module_slot(rdram, ctx, neighbours::scalar_math, math_slot::random).f0;
    // Truncation makes 3 the top quarter of the range: 0.80 gives 3.2 and passes, 0.74 gives 2.96
    // and fails. A failed draw leaves the request standing, so a later call can still play it.
    if (trelic::truncate_to_word(random * 4.0f) != 3) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::chance_sound_request) == 0) {
        return;
    }
    const float v = kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::get_volume_scale_b).f0;
    const uint32_t channel = kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::play_one_shot,
                                                   {chance_sound_id, priority, bits(v), 500000})
                                 .v0;
    // Only the low byte of the returned channel is kept, since the cell is a single byte.
    s.set_u8(state::stopped_emitter, static_cast<uint8_t>(channel));
    // Uses up the request, so one request gives at most one sound.
    s.set_u32(state::chance_sound_request, 0);
}

} // namespace car_motion_wreck_cpp
