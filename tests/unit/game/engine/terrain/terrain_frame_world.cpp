#include "terrain_frame_world.h"

#include <cmath>

#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/render_core/sort_layers.h"
#include "game/kit/guest_arguments.h"
#include "game/render_state/render_state.h"

namespace engine_test {

namespace terrain_frame_world {

namespace command = test::first_picture::command;
using game::kit::Arguments;

/// A float matrix's 16.16 words in the console's layout.
std::array<uint32_t, 16> fixed_words(const float* m) {
    std::array<double, 16> elements{};
    for (uint32_t k = 0; k < 16; ++k) {
        elements[k] = m[k];
    }
    return test::first_picture::matrix_words(elements);
}

} // namespace terrain_frame_world

void TerrainFrameWorld::install_list_writers() {
    using namespace terrain_frame_world;
    namespace fmtx = game::engine::float_matrices::slot;
    auto& behave = spy_behaviours();
    behave[{four_cc("FMTX"), fmtx::sub_origin}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        for (uint32_t k = 0; k < 16; ++k) {
            float value = game::kit::guest_f32(rdram, args.word(1) + 4 * k);
            if (k >= 12 && k < 15) {
                value -= eye[k - 12] * game::kit::guest_f32(rdram, args.word(1) + 60);
            }
            game::kit::guest_put_f32(rdram, args.word(0) + 4 * k, value);
        }
    };
    behave[{four_cc("FMTX"), fmtx::load}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        float m[16];
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = game::kit::guest_f32(rdram, args.word(0) + 4 * k);
        }
        const uint32_t at = matrices_ + 64 * matrix_count_++;
        const std::array<uint32_t, 16> words = fixed_words(m);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * k, words[k]);
        }
        // Flags 1 push and multiply, 3 push and load; the console's push bit is inverted.
        const uint32_t load = (args.word(1) & 2) != 0 ? command::G_MTX_LOAD : 0;
        emit(command::op(command::G_MTX) | command::field((64 - 1) / 8, 19, 5) | load, at & 0x1FFFFFFFu);
    };
    behave[{four_cc("FMTX"), fmtx::pop}] = [this](uint8_t*, trelic_context*) {
        emit(command::op(0xD8) | command::field((64 - 1) / 8, 19, 5) | 2, 64); // pop one model-view matrix
    };
    // IMTX: a part matrix pushed by its address, or copied by value into the frame's matrices first.
    namespace imtx = game::engine::fixed_matrices::slot;
    const auto push = [this](uint32_t matrix, uint32_t flags) {
        const uint32_t load = (flags & 2) != 0 ? command::G_MTX_LOAD : 0;
        emit(command::op(command::G_MTX) | command::field((64 - 1) / 8, 19, 5) | load, matrix & 0x1FFFFFFFu);
    };
    behave[{four_cc("IMTX"), imtx::emit_address}] = [push](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        push(args.word(0), args.word(1));
    };
    behave[{four_cc("IMTX"), imtx::emit}] = [this, push](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        const uint32_t at = matrices_ + 64 * matrix_count_++;
        for (int k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * static_cast<uint32_t>(k), args.word(k));
        }
        push(at, args.word(16));
    };
    behave[{four_cc("SORT"), game::render_core::sort_layers::slot::add_item}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        sorted_.emplace_back(args.word(1), args.word(2));
    };
    behave[{four_cc("STAT"), game::render_state::slot::apply}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t piece = Arguments(rdram, ctx).word(0);
        emit(command::op(command::G_RDPPIPESYNC), 0);
        emit(command::op(0xDE), game::kit::guest_word(rdram, piece + 8) & 0x1FFFFFFFu);
    };
}

void TerrainFrameWorld::end_list() {
    emit(terrain_frame_world::command::op(terrain_frame_world::command::G_ENDDL), 0);
}

void TerrainFrameWorld::write_frame() {
    namespace c = terrain_frame_world::command;
    // The oblique orthographic view: x across, y and a share of the height up, depth from the height.
    const float s = 1.0f / half_extent;
    const float projection[16] = {
        s, 0, 0, 0, 0, s, 0, 0, 0, height_lean * s, -1.0f / 50.0f, 0, 0, height_lean * 375.0f * s, -375.0f / 50.0f, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<uint32_t, 16> p = terrain_frame_world::fixed_words(projection);
    const std::array<uint32_t, 16> m = terrain_frame_world::fixed_words(identity);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(records_ + 4 * k, p[k]);
        ram.write_u32(records_ + 64 + 4 * k, m[k]);
    }
    const uint32_t viewport = records_ + 128;
    const uint32_t half = image_size * 2;
    for (uint32_t part = 0; part < 2; ++part) {
        ram.write_u32(viewport + 8 * part, (half << 16) | half);
        ram.write_u32(viewport + 8 * part + 4, 0x1FFu << 16);
    }
    const auto phys = [](uint32_t address) { return address & 0x1FFFFFFFu; };
    uint32_t at = frame_;
    const auto put = [&](uint32_t w0, uint32_t w1) {
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        at += 8;
    };
    put(c::op(c::G_SETCIMG) | c::field(c::G_IM_FMT_RGBA, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2) |
            c::field(image_size - 1, 0, 12),
        phys(colour_));
    put(c::op(c::G_SETSCISSOR), c::field(c::pixels(image_size), 12, 12) | c::field(c::pixels(image_size), 0, 12));
    put(c::op(c::G_RDPPIPESYNC), 0);
    put(c::op(c::G_RDPSETOTHERMODE) | c::fill_mode_high, 0);
    put(c::op(c::G_SETFILLCOLOR), (uint32_t{background_5551} << 16) | background_5551);
    put(c::op(c::G_FILLRECT) | c::field(c::pixels(image_size - 1), 12, 12) | c::field(c::pixels(image_size - 1), 0, 12),
        0);
    put(c::op(c::G_RDPPIPESYNC), 0);
    put(c::op(c::G_RDPSETOTHERMODE) | c::one_cycle_high, c::opaque_surface_low);
    const std::array<uint32_t, 2> shade = c::combine_pass(c::SHADE_INPUT, c::SHADE_INPUT);
    put(shade[0], shade[1]);
    put(c::op(c::G_MOVEMEM) | c::field((16 - 1) / 8, 19, 5) | c::field(c::G_MV_VIEWPORT, 0, 8), phys(viewport));
    put(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | (c::G_MTX_NOPUSH_BIT | c::G_MTX_LOAD | c::G_MTX_PROJECTION),
        phys(records_));
    put(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | (c::G_MTX_NOPUSH_BIT | c::G_MTX_LOAD), phys(records_ + 64));
    put(c::op(c::G_GEOMETRYMODE), c::G_SHADE | c::G_SHADING_SMOOTH);
    put(c::op(0xDE), phys(list_));
    put(c::op(c::G_RDPFULLSYNC), 0);
    put(c::op(c::G_ENDDL), 0);
}

} // namespace engine_test
