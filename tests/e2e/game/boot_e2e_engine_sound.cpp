// The engine-sound scenario: as a race sets up its sound, the audio manager, the music
// module, the ears, the emitters, the maths and curve modules, the screen layout and the sound
// manager go into their words of the module slot table, then the car audio (which takes the
// car and motion modules itself). A scripted car stands in for what the motion step and the
// car module would leave: a context (the player record) over zeroed motion, car, camera and
// engine records, whose engine speed the scenario sets pass by pass. The camera's preset gives
// the view volume at the first view change; the two-player race leaves the car its high voice
// alone, so that the capture holds one tone.
#include "boot_e2e_engine_sound.h"

#include <bit>
#include <iterator>

#include "boot_e2e_stand_in.h"
#include "boot_e2e_trace.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "synthetic_rom/synthetic_image.h"

namespace boot_e2e::stand_in {
namespace boot_e2e_engine_sound {
namespace {

namespace ms = game::main_segment;
namespace caud = game::car::car_audio;
namespace emit = game::engine::emitters;
namespace aear = game::engine::ears;
using game::kit::guest_word;

// The scenario's block: the scripted car's records, then its cells.
constexpr uint32_t context_at = 0x000;
constexpr uint32_t motion_at = 0x080;
constexpr uint32_t car_at = 0xA90;
constexpr uint32_t camera_at = 0xEB0;
constexpr uint32_t engine_at = 0x1118;
constexpr uint32_t engine_sounds_at = 0x1120;
constexpr uint32_t step = 0x1140;          // the engine speed being held
constexpr uint32_t passes = 0x1144;
constexpr uint32_t step_first_pass = 0x1148;
constexpr uint32_t step_first_audio = 0x114C;
constexpr uint32_t sound_record = 0x1150;
constexpr uint32_t block_bytes = 0x1160;

constexpr uint32_t slot_word(uint32_t index) {
    return ms::module_slots::audio_manager + 4 * index;
}
constexpr uint32_t ears_word = slot_word(6);
constexpr uint32_t emitters_word = caud::neighbour_words::emitters;
constexpr uint32_t car_audio_word = slot_word(59);
namespace levels = game::engine::sound_manager::settings;
constexpr uint32_t sound_levels[] = {levels::music_level, levels::category0_level, levels::category1_level};
constexpr int32_t loudest_level = 8;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

void acquire_module(uint8_t* rdram, trelic_context* ctx, const char (&tag)[5], uint32_t word) {
    guest_word(rdram, word) = game::kit::GuestCall(rdram, ctx).word(ms::four_cc(tag)).call(ms::qzModuleAcquire_address).v0;
}

game::kit::CallResult emitters(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                               std::initializer_list<uint32_t> arguments = {}) {
    return game::kit::call_module_slot(rdram, ctx, emitters_word, slot, arguments);
}

game::kit::GuestRecord block(uint8_t* rdram, uint32_t state_cell) {
    return {rdram, guest_word(rdram, state_cell)};
}

void put_globals(uint8_t* rdram) {
    const game::kit::GuestRecord g(rdram, ms::game_globals::record);
    g.set_s32(ms::game_globals::players, 2);
    g.set_s32(ms::game_globals::current_track, 3);
    g.set_u16(ms::game_globals::paused, 0);
    g.set_f32(ms::game_globals::frame_time, 1.0f / 30.0f);
    for (const uint32_t level : sound_levels) {
        game::kit::guest_word(rdram, level) = loudest_level;
    }
}

/// The scripted car's records: identity matrices, the camera on channel 0 with its preset,
/// the engine sound, and the context over them.
void make_car(uint8_t* rdram, uint32_t at) {
    const game::kit::GuestRecord context(rdram, at + context_at);
    for (uint32_t k = 0; k < 4; ++k) {
        game::kit::guest_put_f32(rdram, at + motion_at + caud::foreign::motion_matrix + 20 * k, 1.0f);
        game::kit::guest_put_f32(rdram, at + camera_at + caud::foreign::camera_view_matrix + 20 * k, 1.0f);
        game::kit::guest_put_f32(rdram, at + car_at + caud::foreign::car_body_matrix + 20 * k, 1.0f);
    }
    guest_word(rdram, at + car_at + caud::foreign::car_engine_state) = at + engine_at;
    guest_word(rdram, at + camera_at + caud::foreign::camera_preset) = engine_sound_camera_preset;
    const game::kit::GuestRecord engine_sounds(rdram, at + engine_sounds_at);
    engine_sounds.set_u16(caud::engine_sounds::low_sound, static_cast<uint16_t>(engine_sound_id));
    engine_sounds.set_u16(caud::engine_sounds::high_sound, static_cast<uint16_t>(engine_sound_id));
    engine_sounds.set_f32(caud::engine_sounds::low_pitch_min, engine_sound_pitch_min);
    engine_sounds.set_f32(caud::engine_sounds::low_pitch_max, engine_sound_pitch_max);
    engine_sounds.set_f32(caud::engine_sounds::high_pitch_min, engine_sound_pitch_min);
    engine_sounds.set_f32(caud::engine_sounds::high_pitch_max, engine_sound_pitch_max);
    context.set_u32(caud::context::motion, at + motion_at);
    context.set_u32(caud::context::car, at + car_at);
    context.set_u32(caud::context::camera, at + camera_at);
    context.set_u32(caud::context::player, 0);
}

} // namespace
} // namespace boot_e2e_engine_sound

void start_engine_sound(uint8_t* rdram, trelic_context* ctx, uint32_t state_cell) {
    using namespace boot_e2e_engine_sound;
    const uint32_t at = game::kit::GuestCall(rdram, ctx).word(block_bytes).call(qzMemAlloc16).v0;
    game::kit::GuestCall(rdram, ctx).word(at).word(0).word(block_bytes).call(qzMemSet);
    guest_word(rdram, state_cell) = at;
    put_globals(rdram);
    acquire_module(rdram, ctx, "AMGR", ms::module_slots::audio_manager);
    acquire_module(rdram, ctx, "MIDI", ms::module_slots::music);
    acquire_module(rdram, ctx, "AEAR", ears_word);
    acquire_module(rdram, ctx, "EMIT", emitters_word);
    acquire_module(rdram, ctx, "FMTX", caud::neighbour_words::float_matrices);
    acquire_module(rdram, ctx, "FVEC", caud::neighbour_words::vectors);
    acquire_module(rdram, ctx, "MATH", caud::neighbour_words::scalar_math);
    acquire_module(rdram, ctx, "grph", caud::neighbour_words::curves);
    acquire_module(rdram, ctx, "scrn", caud::neighbour_words::screen);
    acquire_module(rdram, ctx, "sndm", caud::neighbour_words::sound_manager);
    // One ear at the origin; the engine voices are plain (not positional) sounds.
    game::kit::call_module_slot(rdram, ctx, ears_word, aear::slot::set_position, {0, 0, 0, 0});
    game::kit::call_module_slot(rdram, ctx, ears_word, aear::slot::set_axis, {0, bits(1.0f), 0, 0});
    for (uint32_t c = 0; c < emit::categories; ++c) {
        emitters(rdram, ctx, emit::slot::set_category_volume, {c, bits(1.0f)});
    }
    acquire_module(rdram, ctx, "caud", car_audio_word);
    make_car(rdram, at);
    const uint32_t sound = game::kit::call_module_slot(rdram, ctx, car_audio_word, caud::slot::create,
                                                       {at + engine_sounds_at, 0})
                               .v0;
    guest_word(rdram, at + context_at + caud::context::sound) = sound;
    guest_word(rdram, at + sound_record) = sound;
    // The camera asks for the view volume, as at the race's first view change.
    const uint32_t flag = game::kit::export_slot(rdram, guest_word(rdram, car_audio_word), caud::slot::view_changed_flag);
    game::kit::guest_put_u8(rdram, flag, 1);
    trace().add("engine_sound_started", {{"caud", guest_word(rdram, car_audio_word)},
                                         {"sound_record", sound},
                                         {"high_voice", game::kit::guest_u16(rdram, sound + caud::object::engine_high_voice)},
                                         {"low_voice", game::kit::guest_u16(rdram, sound + caud::object::engine_low_voice)}});
}

bool follow_engine_sound(uint8_t* rdram, trelic_context* ctx, uint32_t state_cell) {
    using namespace boot_e2e_engine_sound;
    const game::kit::GuestRecord b = block(rdram, state_cell);
    const uint32_t pass = b.u32(passes);
    b.set_u32(passes, pass + 1);
    const uint32_t audio_frames = game::engine::audio_manager::module.cells(rdram).u32(
        game::engine::audio_manager::state::frame_counter);
    if (pass == 0) {
        b.set_u32(step_first_audio, audio_frames);
    }
    uint32_t k = b.u32(step);
    // A speed is held for its passes and as many audio frames, so that a loaded machine's
    // late audio thread still renders every one.
    const uint32_t hold = k == 0 ? engine_sound_first_hold_passes : engine_sound_hold_passes;
    const bool held = pass - b.u32(step_first_pass) >= hold && audio_frames - b.u32(step_first_audio) >= hold;
    if (held && k < std::size(engine_sound_speeds)) {
        const uint32_t voice = game::kit::guest_u8(rdram, b.u32(sound_record) + caud::object::engine_high_voice + 1);
        const game::kit::GuestRecord e(rdram, emit::module.record(rdram, 0).u32(emit::state::emitters) +
                                                  emit::emitter::size * voice);
        trace().add("engine_sound_step", {{"step", k},
                                          {"speed", engine_sound_speeds[k]},
                                          {"pass", pass},
                                          {"final_pitch", e.f32(emit::emitter::final_pitch)},
                                          {"final_volume", e.s32(emit::emitter::final_volume)}});
        b.set_u32(step, ++k);
        b.set_u32(step_first_pass, pass);
        b.set_u32(step_first_audio, audio_frames);
    }
    if (k >= std::size(engine_sound_speeds)) {
        game::kit::call_module_slot(rdram, ctx, caud::neighbour_words::sound_manager,
                                    game::engine::sound_manager::slot::release_all_emitters);
        trace().add("engine_sound_finished", {{"pass", pass}});
        return true;
    }
    game::kit::guest_put_f32(rdram, b.address() + engine_at + caud::foreign::engine_speed, engine_sound_speeds[k]);
    game::kit::call_module_slot(rdram, ctx, car_audio_word, caud::slot::update, {b.address() + context_at});
    emitters(rdram, ctx, emit::slot::update, {1});
    emitters(rdram, ctx, emit::slot::voice_pass);
    return false;
}

} // namespace boot_e2e::stand_in
