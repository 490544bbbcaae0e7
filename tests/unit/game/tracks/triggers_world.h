#pragma once
// A world for the trigger module: the engine world with the program's trig, loaded at a
// new address each time, its neighbours standing in as spies in their qzModuleSlots
// words (DOBJ handing out handles 40, 41, ... and answering each object's world matrix
// from the test's positions; JANM, sndm, EMIT, UPFX, udyn and misc logging), and the
// player module a spy the test loads when it wants one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>

#include "engine_world.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/triggers.h"
#include "game/vehicle/player.h"
#include "guest_map/main_segment/game_globals.h"

namespace engine_test {

namespace trig = game::tracks::triggers;
namespace trig_fields = game::tracks::triggers::trig_object;

constexpr uint32_t trig_tag = four_cc("trig");
constexpr uint32_t dobj_tag = four_cc("DOBJ");
constexpr uint32_t janm_tag = four_cc("JANM");
constexpr uint32_t sndm_tag = four_cc("sndm");
constexpr uint32_t emit_tag = four_cc("EMIT");
constexpr uint32_t upfx_tag = four_cc("UPFX");
constexpr uint32_t udyn_tag = four_cc("udyn");
constexpr uint32_t misc_tag_ = four_cc("misc");
constexpr uint32_t plyr_tag = four_cc("plyr");

class TriggerWorld : public EngineWorld {
protected:
    TriggerWorld() : EngineWorld({dobj_tag, janm_tag, sndm_tag, emit_tag, upfx_tag, udyn_tag, misc_tag_, plyr_tag}) {}

    void SetUp() override {
        EngineWorld::SetUp();
        namespace dobj_slot = game::engine::display_objects::slot;
        namespace words = trig::module_words;
        for (const auto& [tag, word] : {std::pair{dobj_tag, words::display_objects}, {emit_tag, words::emitters},
                                        {four_cc("FMTX"), words::float_matrices}, {janm_tag, words::joint_animation},
                                        {udyn_tag, words::dynamics}, {upfx_tag, words::particle_effects},
                                        {sndm_tag, words::sound_manager}, {misc_tag_, words::utility}}) {
            ram.write_u32(word, acquire(tag));
        }
        auto& b = spy_behaviours();
        b[{dobj_tag, dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, free_objects_-- > 0 ? next_handle_++ : trig::no_display_object);
        };
        b[{dobj_tag, dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const std::array<float, 3> at = positions_[args.word(0)];
            for (uint32_t k = 0; k < 16; ++k) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
            for (uint32_t k = 0; k < 3; ++k) {
                game::kit::guest_put_f32(rdram, args.word(2) + 0x30 + 4 * k, at[k]);
            }
        };
        set_frame_time(0.1f);
        load();
    }

    void load() {
        table_ = acquire(trig_tag);
        ASSERT_NE(table_, 0u);
    }
    void unload() { release(trig_tag); }

    void set_frame_time(float seconds) {
        ram.write_u32(game::main_segment::game_globals::record + game::main_segment::game_globals::frame_time,
                      bits(seconds));
    }
    void set_players(int32_t count) {
        ram.write_u32(game::main_segment::game_globals::record + game::main_segment::game_globals::players,
                      static_cast<uint32_t>(count));
    }

    /// A matrix of the test's, identity with the translation given.
    uint32_t placement(float x, float y, float z) {
        const uint32_t m = alloc(64);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(m + 4 * k, bits(k % 5 == 0 ? 1.0f : 0.0f));
        }
        put_floats(m + 0x30, {x, y, z});
        return m;
    }

    /// trig_createObject through its slot.
    uint32_t create(int32_t model, int32_t anim, uint32_t matrix, float speed, uint32_t mode, uint32_t param,
                    uint32_t sound = 0) {
        return call_slot(table_, trig::slot::create_object,
                         {static_cast<uint32_t>(model), static_cast<uint32_t>(anim), matrix, bits(speed), mode, param,
                          sound})
            .v0;
    }
    /// An object that never fires by itself (trigger mode 3), started.
    uint32_t running_object(float speed = 1.0f) {
        const uint32_t obj = create(10, 20, placement(0, 0, 0), speed, 3, 0);
        ram.write_u16(obj + trig_fields::state, 1);
        return obj;
    }
    void update() { call_slot(table_, trig::slot::update); }
    /// An internal routine of the loaded trig, with one argument word.
    game::kit::CallResult routine(uint32_t offset, uint32_t a0) { return caller().word(a0).call(trig::module.address_of(offset)); }
    game::kit::CallResult step(uint32_t obj) { return routine(trig::trig_updatePhase_offset, obj); }

    int16_t s16(uint32_t address) { return static_cast<int16_t>(ram.read_u16(address)); }
    uint32_t cell(uint32_t offset) { return word(trig::module.address_of(offset)); }
    float cell_f32(uint32_t offset) { return float_at(trig::module.address_of(offset)); }

    uint32_t table_ = 0;
    int free_objects_ = 100;
    uint32_t next_handle_ = 40;
    std::map<uint32_t, std::array<float, 3>> positions_;
};

} // namespace engine_test
