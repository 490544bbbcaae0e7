#pragma once
// A world for the scene and light modules: the engine world with the program's scen, lght,
// FVEC and the main segment, and spies for every other module they call, each published in
// its word of the main data's module slot table as the game module does. The spies answer
// as the neighbours would: the environment getter writes the test's values for each key it
// is asked, the square root is the host's, the engine lights hand out the test's light number and keep the world light's
// values, the display objects answer the test's models, the terrain the test's placements,
// the volume tests the test's answer per volume, and the random count the test's draws.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "engine_world.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/game_globals.h"
#include "game/tracks/volume_tests.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"

namespace engine_test {

namespace scen = game::world::scene;
namespace lght = game::world::scene_lights;
namespace globals = game::main_segment::game_globals;

inline std::set<uint32_t> scene_spied_tags() {
    return {four_cc("DOBJ"), four_cc("UENV"), four_cc("TERR"), four_cc("MATH"), four_cc("LGHT"),
            four_cc("ugui"), four_cc("isct"), four_cc("sndm"), four_cc("misc"), four_cc("scrn"),
            four_cc("MIDI"), four_cc("volt"), four_cc("rain"), four_cc("glar"), four_cc("tk01"),
            four_cc("QZTR"), four_cc("QZEN"), four_cc("QZDS"), four_cc("QZMD")};
}

/// What the world light was set to: direction, colour, ambient.
struct WorldLight {
    std::array<float, 3> direction, colour, ambient;
};

class SceneWorld : public EngineWorld {
protected:
    SceneWorld() : EngineWorld(scene_spied_tags()) {}

    static constexpr uint32_t model_ids = 8;

    void SetUp() override {
        assets_ = {{four_cc("QZMD"), std::vector<module_test::ModuleSlot>(model_ids, std::vector<uint8_t>(16, 0))}};
        EngineWorld::SetUp();
        const auto word = [](uint32_t index) { return game::main_segment::module_slots::audio_manager + 4 * index; };
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("MIDI"), game::main_segment::module_slots::music},
            {four_cc("ugui"), game::main_segment::module_slots::gui_toolkit},
            {four_cc("DOBJ"), word(5)},
            {four_cc("UENV"), word(8)},
            {four_cc("FVEC"), word(11)},
            {four_cc("TERR"), word(17)},
            {four_cc("MATH"), word(21)},
            {four_cc("LGHT"), word(30)},
            {four_cc("isct"), word(37)},
            {four_cc("sndm"), word(40)},
            {four_cc("misc"), word(42)},
            {four_cc("scen"), word(43)},
            {four_cc("scrn"), word(44)},
            {four_cc("lght"), word(45)},
            {four_cc("volt"), word(63)}};
        for (const auto& [tag, w] : published) {
            ram.write_u32(w, acquire(tag));
        }
        const uint32_t objects = alloc(4);
        ram.write_u32(objects, 4);
        ram.write_u32(game::main_segment::engine_parameter_word(scen::display_object_parameter), objects);
        behave_as_neighbours();
    }

    // ---- Main data --------------------------------------------------------------------

    void set_global(uint32_t field, int32_t value) {
        ram.write_u32(globals::record + field, static_cast<uint32_t>(value));
    }
    int32_t global(uint32_t field) { return static_cast<int32_t>(ram.read_u32(globals::record + field)); }

    // ---- Guest helpers ----------------------------------------------------------------

    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        game::kit::fill_guest_bytes(rdram(), block, bytes, 0);
        return block;
    }
    std::vector<SpyCall> calls(uint32_t tag, uint32_t slot) { return calls_to(tag, slot); }
    static std::array<float, 3> triple(const SpyCall& c, size_t first) {
        return {c.single_word(first), c.single_word(first + 1), c.single_word(first + 2)};
    }

    /// What the environment getter writes for each key, 1 to 3 floats.
    std::map<uint32_t, std::vector<float>> environment_;
    /// The engine's next light numbers (then -1).
    std::deque<int32_t> engine_lights_{5, 6, 7, 8};
    std::vector<WorldLight> world_lights_;
    /// The model each display object holds.
    std::array<uint32_t, 4> object_models_{};
    /// The placement handles the terrain finds per model.
    std::map<uint32_t, std::vector<uint32_t>> placements_;
    uint32_t placement_list_ = 0;
    /// The volumes that hold the car.
    std::set<uint32_t> holding_volumes_;
    std::deque<float> draws_;

private:
    void behave_as_neighbours() {
        auto& b = spy_behaviours();
        namespace uenv = game::engine::environment;
        b[{four_cc("UENV"), uenv::slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentList::Prototype::variadic);
            args.word(); // the environment id
            for (uint32_t key = args.word(); key != uenv::get_key::end; key = args.word()) {
                const std::vector<float>& values = environment_.at(key);
                for (const float v : values) {
                    game::kit::guest_put_f32(rdram, args.word(), v);
                }
            }
        };
        namespace light_slot = game::engine::lights::slot;
        b[{four_cc("LGHT"), light_slot::add_slot}] = [this](uint8_t*, trelic_context* ctx) {
            int32_t id = -1;
            if (!engine_lights_.empty()) {
                id = engine_lights_.front();
                engine_lights_.pop_front();
            }
            game::kit::return_signed(ctx, id);
        };
        b[{four_cc("LGHT"), light_slot::set_fallback}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto at = [&](uint32_t a) {
                return std::array<float, 3>{game::kit::guest_f32(rdram, a), game::kit::guest_f32(rdram, a + 4),
                                            game::kit::guest_f32(rdram, a + 8)};
            };
            world_lights_.push_back({at(args.word(0)), at(args.word(1)), at(args.word(2))});
        };
        namespace dobj_slot = game::engine::display_objects::slot;
        b[{four_cc("DOBJ"), dobj_slot::get_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, object_models_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        namespace terr_slot = game::engine::terrain::slot;
        b[{four_cc("TERR"), terr_slot::find_model_placements}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const std::vector<uint32_t>& found = placements_[args.word(1)];
            if (placement_list_ == 0) {
                placement_list_ = alloc(64);
            }
            for (size_t k = 0; k < found.size(); ++k) {
                game::kit::guest_word(rdram, placement_list_ + 4 * static_cast<uint32_t>(k)) = found[k];
            }
            game::kit::guest_word(rdram, args.word(2)) = placement_list_;
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(found.size()));
        };
        b[{four_cc("volt"), game::tracks::volume_tests::slot::query}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, holding_volumes_.count(game::kit::Arguments(rdram, ctx).word(0)));
        };
        b[{four_cc("MATH"), game::engine::scalar_math::slot::random_from_count}] = [this](uint8_t*,
                                                                                          trelic_context* ctx) {
            float draw = 0.0f;
            if (!draws_.empty()) {
                draw = draws_.front();
                draws_.pop_front();
            }
            game::kit::return_single(ctx, draw);
        };
        b[{four_cc("MATH"), game::engine::scalar_math::slot::sqrt}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, std::sqrt(ctx->f12.fl));
        };
    }
};

} // namespace engine_test
