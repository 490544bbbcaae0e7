// A car ends up in water: moved to the water point, a splash, a rumble and, when the splash
// started, the water sounds, the car object's and the camera's water keys and the battle
// module's word. The car is in water (state 5) afterwards in every case; a car already in
// water is left alone.
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/effects/splashes.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_water_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

namespace {
// Reads the water record passed as the second argument, uses two of its flag bits to choose
// between two kinds of water, and asks for a splash. The splash handle decides the rest:
// car::water becomes 1 or 2 when there is one and stays 0 when there is none. motn_waterStep later
// reads that byte and the handle, so both must be stored before the state changes. The collider
// parameter and the water keys set here are put back by motn_waterStep.
constexpr uint32_t party_point = 0x14;
constexpr uint32_t party_flags = 0x50;
constexpr uint32_t water_key = 27;   // the car object's water key
constexpr uint32_t camera_water = 14; // the camera's water key
constexpr uint32_t water_sound_id = 10;
constexpr uint32_t priority = 0x7FFF;
constexpr uint16_t in_water = 5;
constexpr int32_t battle_state = 6;
} // namespace

TRELIC_FUNC void motn_enterWater(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t party = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    const uint32_t sound = module.address_of(state::water_sound);
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::init_handle, {sound});
    // A non-zero byte means an earlier entry still has its splash, so its handle, keys and state
    // must not be overwritten.
    if (c.u8(car::water) != 0) {
        return;
    }
    const uint32_t flags = kit::guest_word(rdram, party + party_flags);
    // Deep needs bit 21 set and bit 23 clear: flags 0x00200000 give 1, while 0x00A00000 and 0 both
    // give 0.
    const uint32_t deep = ((flags >> 23) & 1) == 0 && ((flags >> 21) & 1) != 0 ? 1 : 0;
    copy_vector(rdram, ctx, r + car::position, party + party_point);
    c.set_u32(car::splash, kit::call_module_slot(rdram, ctx, neighbours::splashes, game::effects::splashes::slot::spawn,
                                                 {r + car::transform, bits(3.0f), 1})
                               .v0);
    kit::call_module_slot(rdram, ctx, neighbours::rumble, game::car::rumble::slot::request,
                          {o.u32(owner::port), bits(0.5f), bits(0.3f), 0});
    if (c.u32(car::splash) == 0) {
        // With no splash there is nothing to wait for: water 0 sends motn_waterStep straight to
        // the respawn.
        c.set_u8(car::water, 0);
        kit::call_module_slot(rdram, ctx, neighbours::car_audio, game::car::car_audio::slot::unmute_car, {o.u32(owner::port)});
    } else {
        // Stores 1 or 2, never 0, because 0 means no splash is running. motn_waterStep treats 1
        // and 2 differently when it sets the water key.
        c.set_u8(car::water, static_cast<uint8_t>(deep + 1));
        // Parameter 0 of the collider goes to zero while the car is in water; motn_waterStep sets
        // it back to 1.0.
        kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_collider_param,
                              {c.u32(car::dynamics_collider), 0, 0});
        kit::GuestCall car_event(rdram, ctx, kit::GuestCall::Prototype::variadic);
        // Two key and value pairs and the closing 0: key 27 gets deep, and key 10, which
        // motn_startBoost sets to 1, gets 0.
        car_event.word(o.u32(owner::car_object)).word(water_key).word(deep).word(10).word(0).word(0);
        car_event.call_export(module.cells(rdram).u32(state::car_module), cara_slot::set);
        kit::GuestCall camera_event(rdram, ctx, kit::GuestCall::Prototype::variadic);
        camera_event.word(o.u32(owner::camera)).word(camera_water).word(1).word(0);
        camera_event.call_export(kit::guest_word(rdram, neighbours::cameras), game::car::camera::slot::set_attributes);
        kit::call_module_slot(rdram, ctx, neighbours::car_audio, game::car::car_audio::slot::silence_car,
                              {o.u32(owner::car_audio), o.u32(owner::port)});
        const float volume = kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::get_volume_scale_a).f0;
        kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::play_handle,
                              {sound, water_sound_id, priority, bits(volume), bits(1.0f)});
        // The battle module is told only in game state 6, and only when a splash started.
        if (kit::guest_s32(rdram, globals::current_game_state) == battle_state) {
            kit::call_module_slot(rdram, ctx, neighbours::battle, game::battle::battle::slot::player_was_reset, {o.address()});
        }
    }
    c.set_u16(car::state, in_water);
}

} // namespace car_motion_water_cpp
