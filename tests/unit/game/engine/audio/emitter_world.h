#pragma once
// A world for the emitter module: the engine world with EMIT, the ears and the math
// modules from the synthetic image (with their unusual constants), a spy under AMGR's
// tag answering the output mode, effects volume and global effect level the test sets,
// the image's sound bank as the 'QZSX' asset, timer 106 on a clock the test moves, and
// a sound player standing in at the audio library's addresses: it hands out the lowest
// free sound state, logs every request with the state it acts on, and reports the
// states the test gives (the audio manager's thread would make them play or stop).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine_world.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/emitters.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/engine_parameters.h"
#include "synthetic_rom/music_asset_builder.h"
#include "synthetic_rom/synthetic_image.h"

namespace engine_test::emitter_world {

namespace emit = game::engine::emitters;
namespace aear = game::engine::ears;
namespace amgr = game::engine::audio_manager;
namespace al = game::audio_library;
namespace ms = game::main_segment;

constexpr uint32_t emitter_tag = four_cc("EMIT");
constexpr uint32_t manager_tag = four_cc("AMGR");
constexpr uint32_t ear_tag = four_cc("AEAR");

/// The sound-player requests the stand-in logs.
enum class Op { play, play_at, stop, volume, pitch, fx_mix, pan, allocate, deallocate };

struct PlayerCall {
    Op op;
    int32_t id;     // the selected state (allocate: the one handed out; deallocate: the argument)
    uint32_t value; // the request's argument word (allocate: the sound)
    bool operator==(const PlayerCall&) const = default;
};

struct Neighbours {
    double now = 0.0;
    int timer_restarts = 0;
    // The stand-in sound player.
    uint32_t player = 0;
    int32_t states_made = 0;
    std::map<int32_t, uint32_t> sounds; // allocated states and their sounds
    std::map<int32_t, int32_t> state;   // alSndpGetState's answer per id (0 unless set)
    int32_t selected = -1;
    bool deleted = false;
    std::vector<PlayerCall> calls;
    // The audio manager's settings.
    int32_t output_mode = 2;
    float effects_volume = 1.0f;
    float fx_level = 0.5f;
};
inline Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

inline void timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    const bool ours = game::kit::Arguments(rdram, ctx).signed_word(0) == emit::update_timer;
    game::kit::return_double(ctx, ours ? neighbours().now : 0.0);
}
inline void timer_reset(uint8_t* rdram, trelic_context* ctx) {
    if (game::kit::Arguments(rdram, ctx).signed_word(0) == emit::update_timer) {
        neighbours().now = 0.0;
        ++neighbours().timer_restarts;
    }
}

inline void player_new(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    Neighbours& n = neighbours();
    n.player = args.word(0);
    n.states_made = game::kit::guest_s32(rdram, args.word(1) + al::al_sound_player_config::max_sounds);
    game::kit::guest_word(rdram, n.player + al::al_sound_player::target) = 0xFFFFFFFFu;
    game::kit::guest_word(rdram, n.player + al::al_sound_player::max_sounds) = static_cast<uint32_t>(n.states_made);
}
inline void player_delete(uint8_t*, trelic_context*) {
    neighbours().deleted = true;
}
inline void player_allocate(uint8_t* rdram, trelic_context* ctx) {
    Neighbours& n = neighbours();
    const uint32_t sound = game::kit::Arguments(rdram, ctx).word(1);
    int32_t id = -1;
    for (int32_t k = 0; k < n.states_made; ++k) {
        if (n.sounds.count(k) == 0) {
            id = k;
            n.sounds[k] = sound;
            break;
        }
    }
    n.calls.push_back({Op::allocate, id, sound});
    game::kit::return_signed(ctx, id);
}
inline void player_deallocate(uint8_t* rdram, trelic_context* ctx) {
    const int32_t id = game::kit::Arguments(rdram, ctx).signed_word(1);
    neighbours().sounds.erase(id);
    neighbours().calls.push_back({Op::deallocate, id, 0});
}
inline void player_select(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    neighbours().selected = args.signed_word(1);
    game::kit::guest_word(rdram, args.word(0) + al::al_sound_player::target) = args.word(1);
}
inline void player_state(uint8_t*, trelic_context* ctx) {
    const auto found = neighbours().state.find(neighbours().selected);
    game::kit::return_signed(ctx, found != neighbours().state.end() ? found->second : al::AL_STOPPED);
}
template <Op O>
void player_request(uint8_t* rdram, trelic_context* ctx) {
    // Play and stop take no argument: a1 holds whatever the caller left there.
    const bool argument = O != Op::play && O != Op::stop;
    neighbours().calls.push_back({O, neighbours().selected, argument ? game::kit::Arguments(rdram, ctx).word(1) : 0});
}

class EmitterWorld : public EngineWorld {
protected:
    EmitterWorld() : EngineWorld({manager_tag}) {
        main_segment_stand_ins_ = {{ms::qzTimerElapsed_address, timer_elapsed, true},
                                   {ms::qzTimerReset_address, timer_reset, true},
                                   {al::alSndpNew_address, player_new, true},
                                   {al::alSndpDelete_address, player_delete, true},
                                   {al::alSndpAllocate_address, player_allocate, true},
                                   {al::alSndpDeallocate_address, player_deallocate, true},
                                   {al::alSndpSetSound_address, player_select, true},
                                   {al::alSndpGetState_address, player_state, true},
                                   {al::alSndpPlay_address, player_request<Op::play>, true},
                                   {al::alSndpPlayAt_address, player_request<Op::play_at>, true},
                                   {al::alSndpStop_address, player_request<Op::stop>, true},
                                   {al::alSndpSetVol_address, player_request<Op::volume>, true},
                                   {al::alSndpSetPitch_address, player_request<Op::pitch>, true},
                                   {al::alSndpSetFXMix_address, player_request<Op::fx_mix>, true},
                                   {al::alSndpSetPan_address, player_request<Op::pan>, true}};
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{synthetic_rom::sound_bank_asset_type, {synthetic_rom::music::sound_bank_file()}}};
    }

    void SetUp() override {
        neighbours() = {};
        EngineWorld::SetUp();
        // The manager's getters store through the pointer in a0.
        spy_behaviours()[{manager_tag, amgr::slot::get_output_mode}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_word(rdram, game::kit::Arguments(rdram, ctx).word(0)) =
                static_cast<uint32_t>(neighbours().output_mode);
        };
        spy_behaviours()[{manager_tag, amgr::slot::get_sfx_volume}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_put_f32(rdram, game::kit::Arguments(rdram, ctx).word(0), neighbours().effects_volume);
        };
        spy_behaviours()[{manager_tag, amgr::slot::get_fx_level}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_put_f32(rdram, game::kit::Arguments(rdram, ctx).word(0), neighbours().fx_level);
        };
        load();
    }

    /// Loads the module (engine parameter 4 as it is), its bank too when `with_bank`.
    void load(bool with_bank = true) {
        block_ = acquire(emitter_tag);
        ASSERT_NE(block_, 0u);
        if (with_bank) {
            call_slot(block_, emit::slot::load_bank, {synthetic_rom::sound_bank_id});
        }
    }
    void reload(bool with_bank = true) {
        release(emitter_tag);
        neighbours().calls.clear();
        neighbours().sounds.clear();
        load(with_bank);
    }
    /// Sets engine parameter 4 to a block of the given fields (0: no block).
    void configure(bool block, uint16_t emitters, uint16_t voices, uint16_t events, uint32_t heap_size = 0,
                   uint32_t heap_base = 0) {
        uint32_t at = 0;
        if (block) {
            at = alloc(16);
            ram.write_u16(at + emit::config::emitter_count, emitters);
            ram.write_u16(at + emit::config::voice_count, voices);
            ram.write_u16(at + emit::config::event_count, events);
            ram.write_u16(at + 6, 0xBEEF);
            ram.write_u32(at + emit::config::heap_size, heap_size);
            ram.write_u32(at + emit::config::heap_base, heap_base);
        }
        ram.write_u32(ms::engine_parameter_word(emit::config::key), at);
    }

    uint32_t image() const { return image_of(emitter_tag, block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    uint32_t record(uint32_t h) { return ram.read_u32(cell(emit::state::emitters)) + emit::emitter::size * h; }
    uint32_t field(uint32_t h, uint32_t offset) { return record(h) + offset; }
    float f(uint32_t h, uint32_t offset) { return float_at(field(h, offset)); }
    int32_t s32(uint32_t h, uint32_t offset) { return static_cast<int32_t>(ram.read_u32(field(h, offset))); }
    uint8_t u8(uint32_t h, uint32_t offset) { return ram.read_u8(field(h, offset)); }

    game::kit::CallResult emit_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    uint32_t alloc_emitter() { return emit_call(emit::slot::alloc).v0; }
    void set_float(uint32_t slot, uint32_t h, float value) { emit_call(slot, {h, bits(value)}); }
    /// qzEmitSetParams with near and far distances and flags, as a variadic call.
    void set_params(uint32_t h, double near_distance, double far_distance, uint32_t flags) {
        caller()
            .word(h)
            .word(emit::param::near_distance)
            .double_precision(near_distance)
            .word(emit::param::far_distance)
            .double_precision(far_distance)
            .word(emit::param::flags)
            .word(flags)
            .word(emit::param::end)
            .call_export(block_, emit::slot::set_params);
    }
    void set_vector(uint32_t slot, uint32_t h, float x, float y, float z) {
        const uint32_t v = alloc(12);
        put_floats(v, {x, y, z});
        emit_call(slot, {h, v});
    }
    /// An allocated emitter with a sound, requested to play.
    uint32_t playing_emitter(uint8_t sound, float volume, int32_t priority = 0, uint32_t flags = 0) {
        const uint32_t h = alloc_emitter();
        emit_call(emit::slot::set_sound, {h, sound});
        set_float(emit::slot::set_volume, h, volume);
        emit_call(emit::slot::set_priority, {h, static_cast<uint32_t>(priority)});
        set_params(h, 10.0, 1000.0, flags);
        emit_call(emit::slot::play, {h});
        return h;
    }
    /// Every category at volume 1 unless the test says otherwise.
    void full_category_volumes() {
        for (uint32_t c = 0; c < emit::categories; ++c) {
            emit_call(emit::slot::set_category_volume, {c, bits(1.0f)});
        }
    }

    /// One frame: the update at `now` with one ear, then the voice pass.
    void update(double now, uint32_t ears = 1) {
        neighbours().now = now;
        emit_call(emit::slot::update, {ears});
    }
    void frame(double now) {
        update(now);
        emit_call(emit::slot::voice_pass);
    }
    std::vector<uint8_t> last_list() {
        const int32_t n = static_cast<int32_t>(ram.read_u32(cell(emit::state::last_list_length)));
        return ram.read_bytes(ram.read_u32(cell(emit::state::last_voice_list)), static_cast<uint32_t>(n));
    }

    // The ears' exports (the real module).
    void set_ear(uint32_t slot, float x, float y, float z) {
        call_slot(get(ear_tag), slot, {0, bits(x), bits(y), bits(z)});
    }

    uint32_t block_ = 0;
};

} // namespace engine_test::emitter_world
