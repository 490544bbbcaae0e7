#pragma once
// The car audio and environment sound modules on the engine world: the program's FMTX, FVEC,
// MATH and grph beneath them (with the image's uneven constants), spies for the sound manager,
// the emitters, the car and motion modules, the screen layout and the track volumes at their
// words. The sound manager's spy hands out the voice the fixture names (writing it into the
// handle, as the real one does), answers the volume factors, the handles' sound ids and the
// sounds' rates; the car's spy answers a ground material per surface id; the motion spy reads
// the state from the motion record; the track volumes answer the fixture's inside set. A car
// is a context (the player record) over a motion record, a CarVisual, a camera and a sound
// record the test writes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/volume_tests.h"
#include "game/vehicle/car_motion.h"

namespace car_audio_world {

using namespace engine_test;
namespace caud = game::car::car_audio;
namespace esnd = game::car::environment_sound;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace emit_slot = game::engine::emitters::slot;

constexpr uint32_t sndm_tag = four_cc("sndm");
constexpr uint32_t emit_tag = four_cc("EMIT");
constexpr uint32_t cara_tag = four_cc("cara");
constexpr uint32_t motn_tag = four_cc("motn");
constexpr uint32_t scrn_tag = four_cc("scrn");
constexpr uint32_t volt_tag = four_cc("volt");

/// The sound manager's volume factors in these worlds (not 1, so a missing factor shows).
constexpr float volume_factor = 0.875f;
constexpr float second_volume_factor = 0.625f;
/// A sound's natural rate: 10000 plus 100 per id.
inline int32_t rate_of(uint32_t id) {
    return 10000 + 100 * static_cast<int32_t>(id);
}

/// What MATH's random source answers in these worlds (its routine stands in).
inline float scripted_random = 0.5f;
inline void answer_scripted_random(uint8_t*, trelic_context* ctx) {
    ctx->f0.fl = scripted_random;
}

/// The slots that hand out a voice.
inline bool gives_voice(uint32_t slot) {
    return slot == sndm_slot::play_handle || slot == sndm_slot::play_handle_persistent ||
           slot == sndm_slot::play_handle_3d || slot == sndm_slot::prepare_handle;
}

class CarAudioWorld : public EngineWorld {
protected:
    CarAudioWorld() : EngineWorld({sndm_tag, emit_tag, cara_tag, motn_tag, scrn_tag, volt_tag, four_cc("GMGR")}) {
        use_program_float_matrices();
        module_stand_ins_.push_back(
            {four_cc("MATH"), game::engine::scalar_math::qzMathRandom_offset, answer_scripted_random});
    }

    void SetUp() override {
        EngineWorld::SetUp();
        scripted_random = 0.5f;
        materials_ = alloc(0x20 * 16);
        game::kit::fill_guest_bytes(rdram(), materials_, 0x20 * 16, 0);
        for (uint32_t id = 0; id < 16; ++id) {
            ram.write_u16(materials_ + 0x20 * id + caud::foreign::surface_class, static_cast<uint16_t>(id));
        }
        auto& behave = spy_behaviours();
        for (const uint32_t slot : {sndm_slot::play_handle, sndm_slot::play_handle_persistent,
                                    sndm_slot::play_handle_3d, sndm_slot::prepare_handle}) {
            behave[{sndm_tag, slot}] = [this](uint8_t* rdram, trelic_context* ctx) {
                const uint32_t h = game::kit::Arguments(rdram, ctx).word(0);
                const uint8_t voice = next_voice();
                if (voice != 255) {
                    game::kit::guest_put_u8(rdram, h + 4, voice);
                    handle_sounds_[h] = game::kit::Arguments(rdram, ctx).word(1);
                }
                game::kit::return_unsigned(ctx, voice);
            };
        }
        behave[{sndm_tag, sndm_slot::init_handle}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t h = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::guest_put_f32(rdram, h, -1.0f);
            game::kit::guest_put_u8(rdram, h + 4, 255);
        };
        behave[{sndm_tag, sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = volume_factor;
        };
        behave[{sndm_tag, sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = second_volume_factor;
        };
        behave[{sndm_tag, sndm_slot::get_sound_rate}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_signed(ctx, rate_of(game::kit::Arguments(rdram, ctx).word(0) & 0xFFFF));
        };
        behave[{sndm_tag, sndm_slot::get_handle_sound_id}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, handle_sounds_[game::kit::Arguments(rdram, ctx).word(0)]);
        };
        behave[{cara_tag, game::car::car::slot::get_surface}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, materials_ + 0x20 * (game::kit::Arguments(rdram, ctx).word(0) & 15));
        };
        behave[{motn_tag, game::vehicle::car_motion::slot::motion_state}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, game::kit::guest_u16(rdram, game::kit::Arguments(rdram, ctx).word(0) + 0x70C));
        };
        behave[{scrn_tag, game::front_end::screen_layout::slot::get_cameras}] = [this](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
            const uint32_t out = game::kit::Arguments(rdram, ctx).word(0);
            for (size_t k = 0; k < views_.size(); ++k) {
                game::kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(k)) = views_[k];
            }
            game::kit::return_signed(ctx, static_cast<int32_t>(views_.size()));
        };
        behave[{volt_tag, game::tracks::volume_tests::slot::query}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_signed(ctx, inside_.count({args.word(0), args.word(2)}) != 0 ? 1 : 0);
        };
        for (const auto& [tag, word] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
                 {sndm_tag, caud::neighbour_words::sound_manager},
                 {emit_tag, caud::neighbour_words::emitters},
                 {scrn_tag, caud::neighbour_words::screen},
                 {volt_tag, caud::neighbour_words::volume_tests},
                 {four_cc("FMTX"), caud::neighbour_words::float_matrices},
                 {four_cc("FVEC"), caud::neighbour_words::vectors},
                 {four_cc("MATH"), caud::neighbour_words::scalar_math},
                 {four_cc("grph"), caud::neighbour_words::curves}}) {
            const uint32_t table = acquire(tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(word, table);
        }
        set_players(1);
        set_track(3);
        set_f32(caud::main_data::frame_time, 1.0f / 30.0f);
    }
    void TearDown() override {
        scripted_random = 0.5f;
        EngineWorld::TearDown();
    }

    // ---- the modules -----------------------------------------------------------------------

    uint32_t load_car_audio() {
        caud_ = acquire(four_cc("caud"));
        EXPECT_NE(caud_, 0u);
        return caud_;
    }
    uint32_t load_environment_sound() {
        esnd_ = acquire(four_cc("esnd"));
        EXPECT_NE(esnd_, 0u);
        return esnd_;
    }
    game::kit::GuestRecord cells() { return caud::module.cells(rdram()); }
    float constant(uint32_t offset) { return cells().f32(offset); }
    double constant_double(uint32_t offset) { return game::kit::guest_f64(rdram(), caud::module.address_of(offset)); }
    uint32_t cell(uint32_t offset) { return caud::module.address_of(offset); }
    uint32_t handle(uint32_t table, uint32_t player = 0) { return cell(table + 8 * player); }

    // ---- main data -------------------------------------------------------------------------

    void set_s32(uint32_t address, int32_t v) { ram.write_u32(address, static_cast<uint32_t>(v)); }
    void set_f32(uint32_t address, float v) { ram.write_u32(address, bits(v)); }
    void set_players(int32_t n) { set_s32(caud::main_data::players, n); }
    void set_track(int32_t t) { set_s32(caud::main_data::current_track, t); }
    void set_paused(bool on) { ram.write_u16(caud::main_data::paused, on ? 1 : 0); }

    // ---- a car -----------------------------------------------------------------------------

    struct Car {
        uint32_t context, motion, visual, camera, sound, engine_sounds, engine;
    };
    /// A player's car: its records zeroed, an engine-sounds record with `low` and `high` sounds,
    /// a camera on `channel` with preset 2, an identity view matrix and the sound record from
    /// the module's slot 1.
    Car new_car(uint32_t player, uint32_t slot_index, int16_t channel = -2) {
        Car c{};
        c.context = zeroed(0x80);
        c.motion = zeroed(0xA10);
        c.visual = zeroed(0x420);
        c.camera = zeroed(0x268);
        c.engine_sounds = zeroed(0x14);
        c.engine = zeroed(8);
        ram.write_u16(c.engine_sounds + caud::engine_sounds::low_sound, 40);
        ram.write_u16(c.engine_sounds + caud::engine_sounds::high_sound, 41);
        put_floats(c.engine_sounds + caud::engine_sounds::low_pitch_min, {0.55f, 1.45f, 0.65f, 1.85f});
        ram.write_u32(c.visual + caud::foreign::car_slot, slot_index);
        ram.write_u32(c.visual + caud::foreign::car_engine_state, c.engine);
        ram.write_u32(c.visual + caud::foreign::car_loaded_type, 3);
        ram.write_u16(c.camera + caud::foreign::camera_channel, static_cast<uint16_t>(channel == -2 ? player : channel));
        ram.write_u32(c.camera + caud::foreign::camera_preset, 2);
        for (uint32_t k = 0; k < 4; ++k) {
            set_f32(c.camera + caud::foreign::camera_view_matrix + 20 * k, 1.0f);
            set_f32(c.motion + caud::foreign::motion_matrix + 20 * k, 1.0f);
        }
        c.sound = call_slot(caud_, caud::slot::create, {c.engine_sounds, player}).v0;
        ram.write_u32(c.context + caud::context::motion, c.motion);
        ram.write_u32(c.context + caud::context::car, c.visual);
        ram.write_u32(c.context + caud::context::sound, c.sound);
        ram.write_u32(c.context + caud::context::camera, c.camera);
        ram.write_u32(c.context + caud::context::player, player);
        return c;
    }
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t a = alloc(bytes);
        game::kit::fill_guest_bytes(rdram(), a, bytes, 0);
        return a;
    }
    void set_engine_speed(const Car& c, float s) { set_f32(c.engine + caud::foreign::engine_speed, s); }
    /// The same surface id on all four wheels (the material of id n has class n).
    void set_wheel_classes(const Car& c, std::initializer_list<uint32_t> classes) {
        uint32_t w = 0;
        for (const uint32_t id : classes) {
            ram.write_u32(c.visual + caud::foreign::car_wheel_surfaces + 4 * w++, id);
        }
    }
    /// The view volume as the first view change leaves it.
    void apply_view(const Car& c) {
        ram.write_u8(cell(caud::state::view_changed), 1);
        call_slot(caud_, caud::slot::update, {c.context});
    }

    // ---- the spies' answers ----------------------------------------------------------------

    uint8_t next_voice() {
        if (!voices_.empty()) {
            const uint8_t v = voices_.front();
            voices_.erase(voices_.begin());
            return v;
        }
        return default_voice_;
    }
    /// The calls to the sound manager's `slot` on handle `h`.
    std::vector<SpyCall> on_handle(uint32_t slot, uint32_t h) {
        std::vector<SpyCall> found;
        for (const SpyCall& call : calls_to(sndm_tag, slot)) {
            if (call.word(0) == h) {
                found.push_back(call);
            }
        }
        return found;
    }
    /// Every (slot, handle) of the sound manager's log, in order, for the slots named.
    std::vector<std::pair<uint32_t, uint32_t>> sound_sequence(std::set<uint32_t> slots) {
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (const SpyCall& call : calls_to(sndm_tag)) {
            if (slots.count(call.slot) != 0) {
                seen.emplace_back(call.slot, call.word(0));
            }
        }
        return seen;
    }

    uint32_t caud_ = 0;
    uint32_t esnd_ = 0;
    uint32_t materials_ = 0;
    uint8_t default_voice_ = 9;
    std::vector<uint8_t> voices_;
    std::map<uint32_t, uint32_t> handle_sounds_;
    std::vector<uint32_t> views_;
    std::set<std::pair<uint32_t, uint32_t>> inside_; // (trigger, car slot)
};

} // namespace car_audio_world
