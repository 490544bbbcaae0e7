#pragma once
// A world for the world effects (environment zones, rain, ripples, bubbles): the car
// effects' world, with the track volumes and the screen layout as spies in their words
// of the module slot table. The volumes answer from the test's table of (volume, kind,
// index); the screen lists the test's views; the channels answer the test's view
// (position, direction, forward axis, rectangle, callback list, eye and visibility); the
// graphics manager the screen height; the scene copies an atmosphere record. MATH's
// random numbers are the program's, from the seed the test sets.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "../effects/car_effects_world.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/volume_tests.h"
#include "game/world/scene.h"

namespace engine_test {

class WorldEffectsWorld : public CarEffectsWorld {
protected:
    explicit WorldEffectsWorld(bool program_matrices = false, const std::set<uint32_t>& real = {})
        : CarEffectsWorld(program_matrices, real, {four_cc("volt"), four_cc("scrn")}) {}

    void SetUp() override {
        CarEffectsWorld::SetUp();
        namespace g = game::main_segment;
        const auto word = [](uint32_t index) { return g::module_slots::audio_manager + 4 * index; };
        ram.write_u32(word(44), acquire(four_cc("scrn")));
        ram.write_u32(word(63), acquire(four_cc("volt")));
        behave_as_world();
    }

    /// The program's random numbers from `seed` on, and the same sequence on the host.
    void seed_random(uint32_t seed) {
        call_slot(ram.read_u32(game::main_segment::module_slots::audio_manager + 4 * 21),
                  game::engine::scalar_math::slot::seed_random, {seed});
        seed_ = seed;
    }
    float next_random() {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<float>(static_cast<int32_t>((seed_ >> 16) & 0x7FFFu)) / 32768.0f;
    }
    /// Takes every block the guest heap has left.
    void exhaust_heap() {
        for (uint32_t size = 1u << 22; size >= 8; size /= 2) {
            while (alloc(size) != 0) {
            }
        }
    }
    void set_replay(int16_t value) {
        namespace g = game::main_segment::game_globals;
        ram.write_u16(g::record + g::paused, static_cast<uint16_t>(value));
    }

    /// volt_query's answers: (volume, kind, index) listed holds, any other does not.
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> holding_;
    /// The views the screen lists, as channel indices.
    std::vector<int16_t> views_ = {0};
    /// The test's view.
    std::array<float, 3> view_position_ = {0, 0, 0};
    std::array<float, 3> view_forward_ = {1, 0, 0};
    std::array<float, 3> view_direction_ = {1, 0, 0};
    std::array<int32_t, 4> rectangle_ = {0, 320, 0, 240};
    uint32_t screen_height_ = 240;

private:
    void behave_as_world() {
        namespace kit = game::kit;
        namespace ch = game::engine::view_channels;
        auto& b = spy_behaviours();
        b[{four_cc("volt"), game::tracks::volume_tests::slot::query}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            kit::return_unsigned(ctx, holding_.count({a.word(0), a.word(1), a.word(2)}) != 0 ? 1 : 0);
        };
        b[{four_cc("scrn"), game::front_end::screen_layout::slot::get_cameras}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            const uint32_t out = kit::Arguments(rdram, ctx).word(0);
            for (size_t i = 0; i < views_.size(); ++i) {
                kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(i)) =
                    static_cast<uint32_t>(static_cast<uint16_t>(views_[i])) << 16;
            }
            kit::return_signed(ctx, static_cast<int32_t>(views_.size()));
        };
        b[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_screen_height}] =
            [this](uint8_t*, trelic_context* ctx) { kit::return_unsigned(ctx, screen_height_); };
        b[{four_cc("scen"), game::world::scene::slot::copy_atmosphere}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 32; k += 4) {
                kit::guest_word(rdram, a.word(0) + k) = kit::guest_word(rdram, a.word(1) + k);
            }
        };
        b[{four_cc("CHAN"), ch::slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments args(rdram, ctx);
            const auto put3 = [&](uint32_t out, const std::array<float, 3>& v) {
                for (uint32_t c = 0; c < 3; ++c) {
                    kit::guest_put_f32(rdram, out + 4 * c, v[c]);
                }
            };
            for (int k = 1; args.word(k) != 0;) {
                const uint32_t key = args.word(k);
                const uint32_t out = args.word(k + 1);
                switch (key) {
                case ch::key::camera:
                    for (uint32_t w = 0; w < 17; ++w) {
                        kit::guest_word(rdram, out + 4 * w) = 0;
                    }
                    put3(out + 0x10, view_forward_);
                    put3(out + 0x30, view_position_);
                    break;
                case ch::key::rectangle:
                    for (int c = 0; c < 4; ++c) {
                        kit::guest_word(rdram, args.word(k + 1 + c)) = static_cast<uint32_t>(rectangle_[c]);
                    }
                    k += 3;
                    break;
                case ch::key::callbacks: kit::guest_word(rdram, out) = channel_list_; break;
                case ch::key::eye: put3(out, eye_); break;
                case ch::key::forward: put3(out, view_direction_); break;
                default: break;
                }
                k += 2;
            }
        };
    }

    uint32_t seed_ = 0;
};

} // namespace engine_test
