#include "terrain_frame_world.h"

#include <cmath>

#include "frame_prologue.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/kit/guest_arguments.h"
#include "game/engine/render_core/render_state.h"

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

// Reads the depth setting at each call, so a viewport fill in the middle of the list returns to
// the same mode, with or without depth, that the frame is using.
void TerrainFrameWorld::emit_surface_mode() {
    test::first_picture::frame_pieces::shaded_surface(
        [this](uint32_t w0, uint32_t w1) { emit(w0, w1); },
        depth_tested_ ? test::frame_prologue::z_compare_and_update : 0);
}

void TerrainFrameWorld::install_list_writers() {
    using namespace terrain_frame_world;
    namespace fmtx = game::engine::float_matrices::slot;
    auto& behave = spy_behaviours();
    behave[{four_cc("FMTX"), fmtx::sub_origin}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        for (uint32_t k = 0; k < 16; ++k) {
            float value = game::kit::guest_f32(rdram, args.word(1) + 4 * k);
            if (k >= 12 && k < 15) {
                // Only the translation, elements 12 to 14, moves, and the eye is scaled by element
                // 15 at byte 60. For cell 4, centre (150, 150, 0) less eye (150, 150, 400) gives
                // (0, 0, -400). Taking the eye out first keeps the numbers small for 16.16.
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
        // Each matrix gets its own 64-byte slot, because the list stores only its address and is
        // read after TERR has finished. The pool has 32 slots, and the count is not rewound
        // between frames of one test.
        const uint32_t at = matrices_ + 64 * matrix_count_++;
        const std::array<uint32_t, 16> words = fixed_words(m);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * k, words[k]);
        }
        // Flags 1 push and multiply, 3 push and load; the console's push bit is inverted.
        const uint32_t load = (args.word(1) & 2) != 0 ? command::G_MTX_LOAD : 0;
        // The size field is (64 - 1) / 8 = 7, which shifted by 19 gives 0x380000. A push that
        // multiplies is therefore 0xDA380000, and one that loads is 0xDA380002.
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
    // No copy is made here, so the caller's matrix must stay unchanged until the frame has been
    // drawn. The lambda holds `push` by value because it outlives this function.
    behave[{four_cc("IMTX"), imtx::emit_address}] = [push](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        push(args.word(0), args.word(1));
    };
    // The matrix arrives as sixteen argument words already in fixed point, with the flags as the
    // seventeenth. It is copied because argument words do not last until the list is run.
    behave[{four_cc("IMTX"), imtx::emit}] = [this, push](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        const uint32_t at = matrices_ + 64 * matrix_count_++;
        for (int k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * static_cast<uint32_t>(k), args.word(k));
        }
        push(at, args.word(16));
    };
    behave[{four_cc("SORT"), game::engine::sort_layers::slot::add_item}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        // Keeps the callback and its argument in the order they were added. Nothing goes into the
        // list until `draw_sort_lists` calls them.
        sorted_.emplace_back(args.word(1), args.word(2));
    };
    // GMGR: the list's write position, the frame's size and depth image, and a fill of
    // the viewport in a colour (fill mode, then back to the frame's surface mode).
    namespace gm = game::engine::graphics_manager::slot;
    // Returns the address of the cell holding the write position, not the position itself, so
    // commands written through it and through `emit` follow one another in one list.
    behave[{four_cc("GMGR"), gm::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = cursor_cell_; };
    behave[{four_cc("GMGR"), gm::get_screen_height}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = image_height; };
    behave[{four_cc("GMGR"), gm::get_screen_width}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = image_width; };
    behave[{four_cc("GMGR"), gm::get_depth_buffer}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = depth_; };
    behave[{four_cc("GMGR"), gm::fill_viewport}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        // Each component drops from eight bits to five, so 0xFF becomes 31.
        const uint16_t fill = test::first_picture::rgba5551(static_cast<int>(args.word(0) & 0xFF) >> 3,
                                                            static_cast<int>(args.word(1) & 0xFF) >> 3,
                                                            static_cast<int>(args.word(2) & 0xFF) >> 3);
        namespace piece = test::first_picture::frame_pieces;
        const auto put = [this](uint32_t w0, uint32_t w1) { emit(w0, w1); };
        piece::fill_mode(put);
        piece::fill(put, fill, 0, 0, static_cast<int>(image_width) - 1, static_cast<int>(image_height) - 1);
        // Without this return to the surface mode, the triangles that follow would be drawn in
        // fill mode.
        emit_surface_mode();
    };
    behave[{four_cc("STAT"), game::engine::render_state::slot::apply}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t piece = Arguments(rdram, ctx).word(0);
        // The synchronisation lets primitives already under way finish before the piece's list can
        // change the drawing state. The list's address is the word at byte 8 of the record passed
        // in.
        emit(command::op(command::G_RDPPIPESYNC), 0);
        emit(command::op(0xDE), game::kit::guest_word(rdram, piece + 8) & 0x1FFFFFFFu);
    };
}

void TerrainFrameWorld::end_list() {
    // The end command goes through `emit`, so it advances the cursor and `commands_written` counts
    // it.
    emit(terrain_frame_world::command::op(terrain_frame_world::command::G_ENDDL), 0);
}

void TerrainFrameWorld::write_frame() {
    namespace c = terrain_frame_world::command;
    // The oblique orthographic view: x across, y and a share of the height up, depth from
    // the height, the terrain's heights in the nearest tenth of the depth range (whatever
    // encoding the depth image holds, well short of its cleared farthest value).
    const float s = 1.0f / half_extent;
    // Points arrive with the eye taken out. Ground level is z = -400, giving a depth of 0.8 - 1.6
    // = -0.8, and height 50 gives -0.9. The 375 puts height 25 at no vertical shift. `pixel_of`
    // repeats this x and y arithmetic, so the two must change together.
    const float projection[16] = {
        s, 0, 0, 0, 0, s, 0, 0, 0, height_lean * s, -1.0f / 500.0f, 0, 0, height_lean * 375.0f * s, -1.6f, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<uint32_t, 16> p = terrain_frame_world::fixed_words(projection);
    const std::array<uint32_t, 16> m = terrain_frame_world::fixed_words(identity);
    for (uint32_t k = 0; k < 16; ++k) {
        // The projection fills the first 64 bytes of the records and the model-view the next 64.
        // The model-view is the identity because the cells' matrices are already relative to the
        // eye.
        ram.write_u32(records_ + 4 * k, p[k]);
        ram.write_u32(records_ + 64 + 4 * k, m[k]);
    }
    using test::frame_prologue::Clear;
    // Returns the address just past the opening commands, where the tail is appended. `draw_over`
    // takes priority and clears nothing; otherwise a depth-tested frame clears depth and any other
    // fills its background.
    uint32_t at = test::frame_prologue::write(
        ram, frame_,
        {.colour_image = colour_,
         .depth_image = depth_,
         .width = image_width,
         .height = image_height,
         .clear = !clear_images_ ? Clear::none : depth_tested_ ? Clear::depth : Clear::background,
         .background_5551 = background_5551,
         .depth_tested = depth_tested_,
         .records = records_});
    const auto phys = [](uint32_t address) { return address & 0x1FFFFFFFu; };
    const auto put = [&](uint32_t w0, uint32_t w1) {
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        at += 8;
    };
    // Calls the drawn list from its start. The full synchronisation must follow the call, since
    // that is the point at which the renderer draws the frame.
    put(c::op(0xDE), phys(list_));
    put(c::op(c::G_RDPFULLSYNC), 0);
    put(c::op(c::G_ENDDL), 0);
}

} // namespace engine_test
