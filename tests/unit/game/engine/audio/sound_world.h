#pragma once
// A world for the sound manager: sndm from the synthetic image (its unusual tuning
// constants, volume table, presets and sound table), loaded through qzModuleAcquire
// with its neighbours EMIT, AMGR, MIDI, AEAR, CHAN, FMTX, scrn and rply standing in
// as spies in their module slots. EMIT's spy behaves as a small emitter table the
// test shapes: the emitters it hands out, which are allocated, their sounds and
// volumes, and the active list of its last voice pass.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test::sound_world {

namespace sndm = game::engine::sound_manager;

constexpr uint32_t sound_tag = four_cc("sndm");
constexpr uint32_t emit_tag = four_cc("EMIT");
constexpr uint32_t amgr_tag = four_cc("AMGR");
constexpr uint32_t midi_tag = four_cc("MIDI");
constexpr uint32_t ears_tag = four_cc("AEAR");
constexpr uint32_t chan_tag = four_cc("CHAN");
constexpr uint32_t fmtx_tag = four_cc("FMTX");
constexpr uint32_t scrn_tag = four_cc("scrn");
constexpr uint32_t rply_tag = four_cc("rply");

/// EMIT as the spy plays it.
struct FakeEmitters {
    std::deque<uint32_t> free; // what qzEmitAlloc hands out next; 255 when empty
    std::set<uint32_t> allocated;
    std::map<uint32_t, uint32_t> sounds;             // qzEmitGetSound
    std::map<uint32_t, float> volumes;               // clamped to 0..1 as EMIT keeps them
    std::vector<std::pair<int32_t, int32_t>> active; // qzEmitGetActiveVoices: sound, volume word
    /// qzEmitSetParams calls: the emitter, then (key, value) with doubles as their value.
    std::vector<std::vector<double>> params;
};
inline FakeEmitters& emitters() {
    static FakeEmitters f;
    return f;
}

/// The recorded input of rply: sticks by (player, axis), button words by player.
struct FakeInput {
    std::map<std::pair<uint32_t, uint32_t>, float> sticks;
    std::map<uint32_t, uint32_t> buttons;
};
inline FakeInput& input() {
    static FakeInput i;
    return i;
}

inline void behave_as_emitters() {
    namespace e = sndm::emit_slot;
    using game::kit::Arguments;
    auto& b = spy_behaviours();
    b[{emit_tag, e::alloc}] = [](uint8_t*, trelic_context* ctx) {
        uint32_t h = 255;
        if (!emitters().free.empty()) {
            h = emitters().free.front();
            emitters().free.pop_front();
            emitters().allocated.insert(h);
        }
        game::kit::return_unsigned(ctx, h);
    };
    b[{emit_tag, e::free}] = [](uint8_t* rdram, trelic_context* ctx) {
        emitters().allocated.erase(Arguments(rdram, ctx).word(0));
    };
    b[{emit_tag, e::is_allocated}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, emitters().allocated.count(Arguments(rdram, ctx).word(0)));
    };
    b[{emit_tag, e::set_sound}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        emitters().sounds[args.word(0)] = args.word(1);
    };
    b[{emit_tag, e::get_sound}] = [](uint8_t* rdram, trelic_context* ctx) {
        const auto found = emitters().sounds.find(Arguments(rdram, ctx).word(0));
        game::kit::return_unsigned(ctx, found == emitters().sounds.end() ? 255 : found->second);
    };
    b[{emit_tag, e::set_volume}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        emitters().volumes[args.word(0)] = std::clamp(std::bit_cast<float>(args.word(1)), 0.0f, 1.0f);
    };
    b[{emit_tag, e::get_volume}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_single(ctx, emitters().volumes[Arguments(rdram, ctx).word(0)]);
    };
    b[{emit_tag, e::set_params}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic);
        std::vector<double> call{static_cast<double>(args.word())};
        for (;;) {
            const uint32_t key = args.word();
            call.push_back(key);
            if (key == sndm::emit_param::near_distance || key == sndm::emit_param::far_distance) {
                call.push_back(args.double_precision());
            } else if (key == sndm::emit_param::flags) {
                call.push_back(args.word());
            } else {
                break;
            }
        }
        emitters().params.push_back(call);
    };
    b[{emit_tag, e::get_active_voices}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        uint32_t k = 0;
        for (const auto& [sound, volume] : emitters().active) {
            game::kit::guest_word(rdram, args.word(0) + 4 * k) = static_cast<uint32_t>(sound);
            game::kit::guest_word(rdram, args.word(1) + 4 * k) = static_cast<uint32_t>(volume);
            ++k;
        }
        game::kit::return_unsigned(ctx, k);
    };
    b[{rply_tag, sndm::replay_get_stick}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        game::kit::return_single(ctx, input().sticks[{args.word(0), args.word(1)}]);
    };
    b[{rply_tag, sndm::replay_any_buttons}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        game::kit::return_unsigned(ctx, (input().buttons[args.word(0)] & args.word(1)) != 0 ? 1 : 0);
    };
}

class SoundWorld : public EngineWorld {
protected:
    SoundWorld() : EngineWorld({emit_tag, amgr_tag, midi_tag, ears_tag, chan_tag, scrn_tag, rply_tag}) {}

    void SetUp() override {
        emitters() = {};
        input() = {};
        EngineWorld::SetUp();
        const std::pair<uint32_t, uint32_t> slots[] = {
            {sndm::neighbours::audio_manager, amgr_tag}, {sndm::neighbours::channels, chan_tag},
            {sndm::neighbours::music, midi_tag},         {sndm::neighbours::ears, ears_tag},
            {sndm::neighbours::emitters, emit_tag},      {sndm::neighbours::float_matrices, fmtx_tag},
            {sndm::neighbours::screen, scrn_tag},        {sndm::neighbours::replay_input, rply_tag}};
        for (const auto& [word, tag] : slots) {
            ram.write_u32(word, acquire(tag));
        }
        behave_as_emitters();
        load();
    }

    void load() {
        block_ = acquire(sound_tag);
        ASSERT_NE(block_, 0u);
        ram.write_u32(sndm::neighbours::own_slot, block_);
    }
    void reload() {
        release(sound_tag);
        alloc(0x1000); // too large for the smaller holes: the next load lands elsewhere
        spy_calls().clear();
        load();
    }

    uint32_t image() const { return image_of(sound_tag, block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    uint32_t record(uint32_t e) const { return cell(sndm::state::emitters + sndm::emitter::size * e); }
    float constant(uint32_t offset) { return float_at(cell(offset)); }
    float natural_pitch(int32_t id, uint32_t divisor) {
        const uint32_t def = ram.read_u32(cell(sndm::state::sound_table_pointer)) + sndm::sound::size * id;
        return static_cast<float>(static_cast<int32_t>(float_at(def + sndm::sound::rate))) / constant(divisor);
    }
    float level(int32_t l) { return float_at(cell(sndm::state::volume_table + 4 * l)); }

    game::kit::CallResult run(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    /// A fresh handle, initialised by the manager.
    uint32_t handle() {
        const uint32_t h = alloc(sndm::handle::size);
        run(sndm::slot::init_handle, {h});
        return h;
    }
    uint32_t allocate(uint32_t h, int32_t id, int32_t priority, uint32_t flags = 0x30) {
        return run(sndm::slot::allocate_emitter, {h, static_cast<uint32_t>(id), static_cast<uint32_t>(priority), flags})
            .v0;
    }
    uint8_t handle_emitter(uint32_t h) { return ram.read_u8(h + sndm::handle::emitter); }
    float handle_stamp(uint32_t h) { return float_at(h + sndm::handle::stamp); }

    /// The EMIT calls since the last clear, as their slots.
    std::vector<uint32_t> emit_slots() const {
        std::vector<uint32_t> out;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == emit_tag) {
                out.push_back(c.slot);
            }
        }
        return out;
    }

    uint32_t block_ = 0;
};

inline uint32_t word_of(float value) {
    return std::bit_cast<uint32_t>(value);
}
inline float float_of(uint32_t word) {
    return std::bit_cast<float>(word);
}

} // namespace engine_test::sound_world
