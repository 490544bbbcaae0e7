#pragma once
// A world for the car motion: the engine world with motn loaded from the synthetic image
// (its deliberately unusual constants, handling block and curves in its data), the
// program's MATH, FVEC, FMTX, grph and misc published in their words of the main data's
// module slot table, and spies for everything else it calls: udyn, isct, TERR, TEXT, EMIT,
// scen, the track module, aimd in their slot words, and cara and plyr in the two cells the
// motion step keeps them in. The handling tuner (a routine of the module translated apart)
// stands at its offset as a probe that logs its calls. Each load puts the module elsewhere.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/ai/drivers.h"
#include "game/car/car.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_data.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"

namespace vehicle_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace motn = game::vehicle::car_motion;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace motn_state = game::vehicle::car_motion::state;
namespace car = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;
namespace params = game::vehicle::car_motion::params;

constexpr uint32_t udyn_tag = four_cc("udyn");
constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t terr_tag = four_cc("TERR");
constexpr uint32_t text_tag = four_cc("TEXT");
constexpr uint32_t emit_tag = four_cc("EMIT");
constexpr uint32_t scen_tag = four_cc("scen");
constexpr uint32_t tdta_tag = four_cc("tdta");
constexpr uint32_t aimd_tag = four_cc("aimd");
constexpr uint32_t cara_tag = four_cc("cara");
constexpr uint32_t plyr_tag = four_cc("plyr");

/// The a0, a1 of each call that reached the handling tuner's probe.
inline std::vector<std::pair<uint32_t, uint32_t>>& tuner_calls() {
    static std::vector<std::pair<uint32_t, uint32_t>> calls;
    return calls;
}
inline void tuner_probe(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    tuner_calls().emplace_back(args.word(0), args.word(1));
}

/// A spy slot that answers `value` in v0.
inline void answer(uint32_t tag, uint32_t slot, uint32_t value) {
    spy_behaviours()[{tag, slot}] = [value](uint8_t*, trelic_context* ctx) { ctx->r2 = value; };
}

class CarMotionWorld : public engine_test::EngineWorld {
protected:
    /// `more_spies`: further neighbours a test's routines call, standing in as spies; with
    /// `real_dynamics` the program's udyn stands in its word in place of its spy.
    explicit CarMotionWorld(std::set<uint32_t> more_spies = {}, bool real_dynamics = false)
        : EngineWorld(with_spies(spied_modules(real_dynamics), std::move(more_spies))) {
        use_program_float_matrices();
        module_stand_ins_.push_back({motn::module.tag(), motn::motn_setModelHandling_offset, tuner_probe});
    }

    void SetUp() override {
        tuner_calls().clear();
        EngineWorld::SetUp();
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("MATH"), motn::neighbours::scalar_math}, {four_cc("FVEC"), motn::neighbours::vectors},
            {four_cc("FMTX"), motn::neighbours::float_matrices}, {four_cc("grph"), motn::neighbours::curves},
            {four_cc("misc"), motn::neighbours::utility},   {udyn_tag, motn::neighbours::dynamics},
            {isct_tag, motn::neighbours::collision_queries}, {terr_tag, motn::neighbours::terrain},
            {text_tag, motn::neighbours::texture_binding},  {emit_tag, motn::neighbours::emitters},
            {scen_tag, motn::neighbours::scene}, {four_cc("sndm"), motn::neighbours::sound_manager},
            {four_cc("camm"), motn::neighbours::cameras}, {four_cc("caud"), motn::neighbours::car_audio},
            {four_cc("rumb"), motn::neighbours::rumble}, {four_cc("spla"), motn::neighbours::splashes},
            {four_cc("piec"), motn::neighbours::debris}, {four_cc("expl"), motn::neighbours::explosions},
            {four_cc("batl"), motn::neighbours::battle}, {four_cc("DOBJ"), motn::neighbours::display_objects}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << std::hex << tag;
            ram.write_u32(word, handle);
        }
        // misc's own neighbours, for its limiter and exponential.
        const std::pair<uint32_t, uint32_t> for_misc[] = {
            {four_cc("MATH"), game::front_end::utility::neighbours::scalar_math},
            {four_cc("FVEC"), game::front_end::utility::neighbours::vectors},
            {four_cc("FMTX"), game::front_end::utility::neighbours::float_matrices}};
        for (const auto& [tag, word] : for_misc) {
            ram.write_u32(word, acquire(tag));
        }
        cara_ = acquire(cara_tag);
        plyr_ = acquire(plyr_tag);
        load();
        set_frame_step(1.0f / 30.0f);
    }

    void load() {
        // A block the module's size where the last load stood: every load lands elsewhere.
        alloc(motn_state::bss_end + 0x100);
        block_ = acquire(motn::module.tag());
        ASSERT_NE(block_, 0u);
        cells().set_u32(motn_state::car_module, cara_);
        cells().set_u32(motn_state::player_module, plyr_);
    }

    uint32_t image() const { return image_of(motn::module.tag(), block_); }
    game::kit::GuestRecord cells() { return {rdram(), image()}; }
    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
    /// A constant of the module file as the image carries it.
    float image_float(uint32_t offset) const { return std::bit_cast<float>(image_word(motn::module.tag(), offset)); }

    game::kit::CallResult slot(uint32_t s, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, s, words);
    }
    /// One of the module's routines by its offset, with word arguments.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call(image() + offset);
    }

    void set_frame_step(float seconds) { ram.write_u32(motn::globals::frame_step, bits(seconds)); }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t at = alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            ram.write_u32(at + i, 0);
        }
        return at;
    }
    uint32_t new_floats(std::initializer_list<float> values) {
        const uint32_t at = alloc(static_cast<uint32_t>(4 * values.size() + 8));
        put_floats(at, values);
        return at;
    }
    uint32_t identity_matrix(float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        return new_floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
    }

    /// A player record with its car object and camera (camera number 2, collision number `number`).
    uint32_t new_owner(int32_t number = 5) {
        const uint32_t owner = zeroed(0x80);
        car_object_ = zeroed(0x500);
        put_floats(car_object_ + game::vehicle::car_motion::car_object::drop_scale_down, {1.5f, 0.75f});
        const uint32_t camera = zeroed(8);
        ram.write_u32(camera, 0x00020000);
        ram.write_u32(owner + game::vehicle::car_motion::owner::car_object, car_object_);
        ram.write_u32(owner + game::vehicle::car_motion::owner::camera, camera);
        ram.write_u32(owner + game::vehicle::car_motion::owner::collision_number, static_cast<uint32_t>(number));
        return owner;
    }
    /// A car made by the create export with a start matrix at (x, y, z).
    uint32_t create_car(uint32_t owner, uint32_t number = 0x10003, float x = 10, float y = 20, float z = 3) {
        const uint32_t car_motion = slot(motn_slot::create_car, {owner, identity_matrix(x, y, z), number, 77}).v0;
        ram.write_u32(owner + game::vehicle::car_motion::owner::car_motion, car_motion);
        return car_motion;
    }

    static std::set<uint32_t> spied_modules(bool real_dynamics) {
        std::set<uint32_t> spied{udyn_tag, isct_tag, terr_tag, text_tag, emit_tag, scen_tag, tdta_tag, aimd_tag, cara_tag,
                                 plyr_tag, four_cc("GMGR"), four_cc("sndm"), four_cc("camm"), four_cc("caud"), four_cc("rumb"),
                                 four_cc("spla"), four_cc("piec"), four_cc("expl"), four_cc("batl"), four_cc("DOBJ")};
        if (real_dynamics) {
            spied.erase(udyn_tag);
        }
        return spied;
    }

    game::kit::GuestRecord params_of(uint32_t car_motion) { return record(ram.read_u32(car_motion + car::params)); }
    uint32_t wheel_at(uint32_t car_motion, uint32_t k) { return car_motion + car::wheels + wheel::size * k; }
    float field(uint32_t address) { return float_at(address); }

    static std::set<uint32_t> with_spies(std::set<uint32_t> spies, std::set<uint32_t> more) {
        spies.merge(more);
        return spies;
    }

    uint32_t block_ = 0;
    uint32_t cara_ = 0;
    uint32_t plyr_ = 0;
    uint32_t car_object_ = 0;
};

} // namespace vehicle_test
