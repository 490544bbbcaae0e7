// The engine voices: a low voice (one-player races only) and a high voice per car, kept
// playing for the whole race. Their pitch follows the engine speed linearly inside the car's
// pitch range; their volume follows one cross-fade curve, read at the engine speed for the
// high voice and at 8000 less it for the low one, so a rising curve hands the sound from the
// low voice to the high one as the engine speeds up.
#include "game/car/car_audio_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace car_audio_engine_cpp {

using namespace game::car::car_audio;
namespace kit = game::kit;

constexpr uint32_t engine_priority = 0x7FFF;
constexpr uint32_t road_priority = 25;
constexpr uint32_t road_mode = 0;
constexpr float full_speed = 8000.0f;
constexpr float created_volume = 0.0001f;
constexpr float restarted_volume = 0.0f;

uint32_t sound_word(int16_t id) {
    return static_cast<uint32_t>(static_cast<int32_t>(id));
}

/// Starts `sound_id` on `h` at full volume and turns it down at once; the voice number.
uint8_t start_turned_down(uint8_t* rdram, trelic_context* ctx, uint32_t h, int16_t sound_id, float volume) {
    const uint8_t voice = play_natural(rdram, ctx, h, sound_word(sound_id), engine_priority, 1.0f);
    if (voice != no_voice) {
        set_volume(rdram, ctx, h, volume);
    }
    return voice;
}

TRELIC_FUNC void caud_startEngineVoices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t p = args.word(1);
    const kit::GuestRecord sounds_record(rdram, r.u32(object::engine_sound));
    if (players(rdram) == 1) {
        const uint32_t low = player_handle(state::engine_low_handles, p);
        reset_handle(rdram, ctx, low);
        r.set_u16(object::engine_low_voice,
                  start_turned_down(rdram, ctx, low, sounds_record.s16(engine_sounds::low_sound), created_volume));
    } else {
        r.set_u16(object::engine_low_voice, no_voice);
    }
    const uint32_t high = player_handle(state::engine_high_handles, p);
    reset_handle(rdram, ctx, high);
    r.set_u16(object::engine_high_voice,
              start_turned_down(rdram, ctx, high, sounds_record.s16(engine_sounds::high_sound), created_volume));
    // The road voice is only prepared here; the road update plays it.
    const uint32_t road = cell(state::road_handle);
    const uint8_t voice = allocate_voice(rdram, ctx, road, object::created_road_sound, road_priority, road_mode);
    r.set_u16(object::road_voice, voice);
    if (voice != no_voice) {
        set_volume(rdram, ctx, road, created_volume);
    }
}

TRELIC_FUNC void caud_restartEngine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord context(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord r(rdram, context.u32(context::sound));
    const uint32_t p = context.u32(context::player);
    const kit::GuestRecord sounds_record(rdram, r.u32(object::engine_sound));
    if (players(rdram) == 1) {
        const uint32_t low = player_handle(state::engine_low_handles, p);
        stop_handle(rdram, ctx, low);
        reset_handle(rdram, ctx, low);
        r.set_u16(object::engine_low_voice,
                  start_turned_down(rdram, ctx, low, sounds_record.s16(engine_sounds::low_sound), restarted_volume));
    } else {
        r.set_u16(object::engine_low_voice, no_voice);
    }
    const uint32_t high = player_handle(state::engine_high_handles, p);
    stop_handle(rdram, ctx, high);
    reset_handle(rdram, ctx, high);
    r.set_u16(object::engine_high_voice,
              start_turned_down(rdram, ctx, high, sounds_record.s16(engine_sounds::high_sound), restarted_volume));
}

/// One voice's frame: its pitch from the engine speed, its volume from the curve at `curve_x`,
/// and played again once its level has fallen to the restart level.
void update_voice(uint8_t* rdram, trelic_context* ctx, uint32_t h, float speed, float pitch_min, float pitch_max,
                  float curve_x, float type_volume, uint32_t restart_level) {
    const float pitch = clamp_between(pitch_min + (pitch_max - pitch_min) * (speed / full_speed), pitch_min, pitch_max);
    set_pitch(rdram, ctx, h, pitch);
    const float level = view_volume(rdram) * curve_at(rdram, ctx, cell(state::engine_cross_fade), curve_x);
    set_volume(rdram, ctx, h, type_volume * level);
    if (static_cast<double>(level) <= kit::guest_f64(rdram, cell(restart_level))) {
        play_handle(rdram, ctx, h);
    }
}

TRELIC_FUNC void caud_updateEngine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord context(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord car(rdram, context.u32(context::car));
    const uint32_t p = context.u32(context::player);
    const kit::GuestRecord sounds_record(rdram,
                                         kit::guest_word(rdram, context.u32(context::sound) + object::engine_sound));
    const float speed = kit::guest_f32(rdram, car.u32(foreign::car_engine_state) + foreign::engine_speed);
    const auto type_volume = [&] {
        return kit::guest_f32(rdram, cell(state::engine_volumes) +
                                         4 * static_cast<uint32_t>(car.s32(foreign::car_loaded_type)));
    };
    if (players(rdram) == 1) {
        update_voice(rdram, ctx, player_handle(state::engine_low_handles, p), speed,
                     sounds_record.f32(engine_sounds::low_pitch_min), sounds_record.f32(engine_sounds::low_pitch_max),
                     full_speed - speed, type_volume(), state::engine_low_restart);
    }
    update_voice(rdram, ctx, player_handle(state::engine_high_handles, p), speed,
                 sounds_record.f32(engine_sounds::high_pitch_min), sounds_record.f32(engine_sounds::high_pitch_max),
                 speed, type_volume(), state::engine_high_restart);
}

} // namespace car_audio_engine_cpp
