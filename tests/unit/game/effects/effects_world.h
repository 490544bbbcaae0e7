#pragma once
// A world for the effect modules: the engine world with the program's UPFX, QZPX, FXFX,
// FMTX, FVEC and MATH, and spies for the modules they draw through: the graphics manager
// (which answers the frame time), the render state, the channels (which answer the test's
// camera, projection, view, viewport and callback list), the callback lists, the frame
// vertices (which keep every vertex added and answer its index), the fixed matrices that
// FMTX's loads reach, the texture sequences (which hand out the test's player), the
// terrain's draw queue, and the texture type (whose load answers a record of the size its
// id gives). The directory holds the fixture's 'QZPX' files and six 'QZTX' ids.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine_world.h"
#include "game/effects/particle_effect_asset.h"
#include "game/effects/particle_effects.h"
#include "game/effects/sprite_effects.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "synthetic_rom/particle_effect_files.h"

namespace engine_test {

namespace upfx = game::effects::particle_effects;
namespace qzpx = game::effects::particle_effect_asset;
namespace fxfx = game::effects::sprite_effects;
namespace particles = synthetic_rom::particles;
using game::kit::GuestRecord;

constexpr uint32_t upfx_tag = four_cc("UPFX");
constexpr uint32_t qzpx_tag = four_cc("QZPX");
constexpr uint32_t fxfx_tag = four_cc("FXFX");
constexpr uint32_t texture_tag = four_cc("QZTX");
constexpr uint32_t texture_ids = 6;

/// A vertex the frame-vertex spy was given.
struct AddedVertex {
    int16_t x, y, z, s, t;
    uint8_t r, g, b, a;
};

class EffectsWorld : public EngineWorld {
protected:
    EffectsWorld()
        : EngineWorld({four_cc("GMGR"), four_cc("STAT"), four_cc("CHAN"), four_cc("CBCK"), four_cc("DGEO"),
                       four_cc("IMTX"), four_cc("TSEQ"), four_cc("TERR"), texture_tag}) {
        use_program_float_matrices();
    }

    /// The 'QZPX' files by id, set before SetUp.
    std::vector<module_test::ModuleSlot> effect_files_;
    /// The table capacity the engine parameter gives (0: none registered).
    int32_t capacity_parameter_ = 0;

    void SetUp() override {
        assets_ = {{qzpx_tag, effect_files_},
                   {texture_tag, std::vector<module_test::ModuleSlot>(texture_ids, std::vector<uint8_t>(16, 0))}};
        EngineWorld::SetUp();
        if (capacity_parameter_ != 0) {
            const uint32_t block = alloc(4);
            ram.write_u32(block, static_cast<uint32_t>(capacity_parameter_));
            ram.write_u32(game::main_segment::engine_parameter_word(upfx::capacity_parameter), block);
        }
        behave_as_neighbours();
        camera_ = identity();
    }

    // ---- UPFX -------------------------------------------------------------------------

    uint32_t load_particles() {
        upfx_ = acquire(upfx_tag);
        return upfx_;
    }
    GuestRecord cells() { return upfx::module.cells(rdram()); }
    int32_t in_use() { return cells().s32(upfx::state::in_use); }
    GuestRecord entry(int32_t i) {
        return record(cells().u32(upfx::state::table) + static_cast<uint32_t>(i) * upfx::entry::size);
    }
    GuestRecord effect_of(int32_t i) { return record(entry(i).u32(upfx::entry::effect)); }
    GuestRecord emitter_of(int32_t i) { return record(entry(i).u32(upfx::entry::emitter)); }
    GuestRecord spawn_of(int32_t i) { return record(effect_of(i).u32(upfx::effect::spawn)); }
    GuestRecord path_of(int32_t i) { return record(effect_of(i).u32(upfx::effect::path)); }
    GuestRecord record(uint32_t address) { return {rdram(), address}; }
    game::kit::CallResult upfx_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(upfx_, slot, words);
    }
    void set_clock(float value) { cells().set_f32(upfx::state::clock, value); }
    float clock() { return cells().f32(upfx::state::clock); }
    void update(float dt) { caller().single(dt).call_export(upfx_, upfx::slot::update); }

    /// A variadic call of slot `slot` with the index: the test adds the keys and values.
    game::kit::GuestCall keyed(int32_t index) {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.signed_word(index);
        return call;
    }
    void send(game::kit::GuestCall& call, uint32_t slot = upfx::slot::set_params) {
        call.word(0);
        call.call_export(upfx_, slot);
    }

    // ---- QZPX -------------------------------------------------------------------------

    uint32_t acquire_effect(uint32_t id) { return call(qzAssetAcquire, {qzpx_tag, id}); }
    void release_effect(uint32_t id) { call(qzAssetRelease, {qzpx_tag, id}); }

    // ---- Neighbours' answers -----------------------------------------------------------

    static std::array<float, 16> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    std::array<float, 16> camera_;
    std::array<float, 16> projection_ = identity();
    std::array<float, 16> view_ = identity();
    std::array<int32_t, 4> viewport_ = {0, 320, 0, 240};
    uint32_t channel_list_ = 0x80123450;
    float frame_time_ = 1.0f / 30.0f;
    uint32_t next_player_ = 3;
    std::vector<AddedVertex> vertices_;

    /// The texture record the texture type's load answers: id k is (8 + 8k) x (4 + 4k) texels.
    static uint32_t texture_width(uint32_t id) { return 8 + 8 * id; }
    static uint32_t texture_height(uint32_t id) { return 4 + 4 * id; }

    uint32_t upfx_ = 0;

private:
    void put_matrix(uint8_t* rdram, uint32_t out, const std::array<float, 16>& m) {
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, out + 4 * k, m[k]);
        }
    }

    void behave_as_neighbours() {
        namespace gm = game::engine::graphics_manager::slot;
        namespace ch = game::engine::view_channels::slot;
        namespace dg = game::engine::frame_vertices::slot;
        namespace ts = game::engine::texture_sequences::slot;
        auto& b = spy_behaviours();
        b[{four_cc("GMGR"), gm::get_frame_time}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, frame_time_);
        };
        b[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (int k = 1; args.word(k) != 0; k += 2) {
                const uint32_t out = args.word(k + 1);
                switch (args.word(k)) {
                case 1: put_matrix(rdram, out, projection_); break;
                case 2: put_matrix(rdram, out, view_); break;
                case 3: put_matrix(rdram, out, camera_); break;
                case 5:
                    for (uint32_t c = 0; c < 4; ++c) {
                        game::kit::guest_word(rdram, out + 4 * c) = static_cast<uint32_t>(viewport_[c]);
                    }
                    break;
                case 6: game::kit::guest_word(rdram, out) = channel_list_; break;
                default: break;
                }
            }
        };
        b[{four_cc("DGEO"), dg::add_vertex}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto h = [&](int k) { return static_cast<int16_t>(args.word(k)); };
            const auto byte = [&](int k) { return static_cast<uint8_t>(args.word(k)); };
            vertices_.push_back({h(0), h(1), h(2), h(3), h(4), byte(5), byte(6), byte(7), byte(8)});
            game::kit::return_signed(ctx, static_cast<int32_t>(vertices_.size()) - 1);
        };
        b[{four_cc("TSEQ"), ts::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_player_);
        };
        b[{texture_tag, 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The directory's ids lie in order: the id is the location's rank among them.
            const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
            uint32_t id = 0;
            while (id < texture_ids && call(qzAssetGetLocation, {texture_tag, id}) != location) {
                ++id;
            }
            const uint32_t texture = call(qzMemAlloc, {0x20});
            game::kit::guest_put_u16(rdram, texture + 0x1C, static_cast<uint16_t>(texture_width(id)));
            game::kit::guest_put_u16(rdram, texture + 0x1E, static_cast<uint16_t>(texture_height(id)));
            game::kit::return_unsigned(ctx, texture);
        };
    }
};

/// A path's key record for `EffectsWorld` files: position, colour, alpha, size, streak.
inline std::vector<int16_t> key_record(std::array<int16_t, 3> at, std::array<int16_t, 3> rgb, int16_t alpha,
                                       int16_t size, int16_t streak = 0, int16_t type = 8) {
    std::vector<int16_t> r = {at[0], at[1], at[2], rgb[0], rgb[1], rgb[2], alpha, size};
    if (type == 9) {
        r.push_back(streak);
    }
    return r;
}

} // namespace engine_test
