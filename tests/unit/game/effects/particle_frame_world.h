#pragma once
// A world for whole frames of particle effects: UPFX and QZPX with the program's FMTX,
// IMTX, FVEC, MATH, CBCK, DGEO and GEOM, the effects' 'QZPX' files loaded by id. The
// graphics manager stands in (frame_world.h) with a display list of the world's own,
// the frame lists, the frame time, and the primitive and fill colours written as it
// writes them. STAT stands in doing nothing, so the frame's own render mode holds; CHAN
// answers the camera matrix of the test; TSEQ stands in (no effect here plays a
// sequence).
#include <array>
#include <cstdint>
#include <vector>

#include "../engine/frame_world.h"
#include "game/effects/particle_effects.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/engine_parameters.h"
#include "synthetic_rom/particle_effect_files.h"

namespace engine_test {

class ParticleFrameWorld : public FrameWorld {
protected:
    ParticleFrameWorld() : FrameWorld({four_cc("STAT"), four_cc("CHAN"), four_cc("TSEQ")}) {
        use_program_float_matrices();
    }

    /// The 'QZPX' files by id, set before SetUp.
    std::vector<synthetic_rom::particles::ParticleEffectFile> effect_files_;
    /// The camera of every channel, by rows: row 3 is its position.
    std::array<float, 16> camera_ = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    /// DGEO's room for a frame's vertices.
    int32_t vertex_room_ = 1000;

    void SetUp() override {
        std::vector<module_test::ModuleSlot> files;
        for (const auto& file : effect_files_) {
            files.push_back(synthetic_rom::particles::particle_effect_file(file));
        }
        assets_ = {{four_cc("QZPX"), files}};
        FrameWorld::SetUp();
        frame_time_ = 1.0f / 30.0f;
        const uint32_t room = alloc(4);
        ram.write_u32(room, static_cast<uint32_t>(vertex_room_));
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), room);
        behave_as_neighbours();
        upfx_ = acquire(four_cc("UPFX"));
        ASSERT_NE(upfx_, 0u);
        ASSERT_NE(acquire(four_cc("QZPX")), 0u);
        for (uint32_t id = 0; id < effect_files_.size(); ++id) {
            ASSERT_NE(call(qzAssetAcquire, {four_cc("QZPX"), id}), 0u) << "effect file " << id;
        }
        matrix_ = alloc(64);
    }

    /// Appends a command at the display list's cursor.
    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(list_cursor_cell());
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(list_cursor_cell(), at + 8);
    }

    game::kit::CallResult upfx_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(upfx_, slot, words);
    }
    /// Starts an idle emitter of the effect `id`: its index, -1 when none is idle.
    int32_t start_effect(int32_t id) {
        return static_cast<int32_t>(
            upfx_call(game::effects::particle_effects::slot::start, {static_cast<uint32_t>(id)}).v0);
    }
    /// Places an emitter unturned at (x, y, z).
    void place(int32_t index, float x, float y, float z) {
        put_floats(matrix_, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
        upfx_call(game::effects::particle_effects::slot::set_matrix, {static_cast<uint32_t>(index), matrix_});
    }
    /// The particle clock's update by the frame time, as the game module runs it.
    void update_particles() {
        caller().single(frame_time_).call_export(upfx_, game::effects::particle_effects::slot::update);
    }
    /// The draw pass of a channel, as its callback list runs it.
    void draw_particles(uint32_t channel) { upfx_call(game::effects::particle_effects::slot::draw, {channel}); }

    uint32_t upfx_ = 0;

private:
    void behave_as_neighbours() {
        namespace gm = game::engine::graphics_manager::slot;
        namespace ch = game::engine::view_channels::slot;
        spy_behaviours()[{four_cc("GMGR"), gm::set_prim_fill_color}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t r = args.word(0) & 0xFF, g = args.word(1) & 0xFF, b = args.word(2) & 0xFF,
                           a = args.word(3) & 0xFF;
            emit(set_prim_color << 24, (r << 24) | (g << 16) | (b << 8) | a);
            const uint32_t fill = ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a != 0 ? 1 : 0);
            emit(set_fill_color << 24, (fill << 16) | fill);
        };
        spy_behaviours()[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (int k = 1; args.word(k) != 0; k += 2) {
                if (args.word(k) == camera_key) {
                    for (uint32_t e = 0; e < 16; ++e) {
                        game::kit::guest_put_f32(rdram, args.word(k + 1) + 4 * e, camera_[e]);
                    }
                }
            }
        };
    }

    static constexpr uint32_t set_prim_color = 0xFA;
    static constexpr uint32_t set_fill_color = 0xF7;
    static constexpr uint32_t camera_key = 3;
    uint32_t matrix_ = 0;
};

} // namespace engine_test
