#pragma once
// The synthetic image's 3 x 3 terrain (a row of flats, a row of ramps, a row of walls)
// drawn by TERR's far pass into a frame's display list. The neighbours it draws through
// stand in with what they put into the list: FMTX's camera-relative copy takes the eye
// out, its load converts the cell matrix to fixed point and pushes it, its pop pops;
// STAT's surface draw calls the piece's list after a pipe synchronisation. The frame
// around it (images, scissor, a background fill, a one-cycle shaded mode, viewport and
// an oblique orthographic projection that shows the walls' faces) is the test's, as the
// render core's frame start would write it; the image is 32 x 32 pixels.
#include <array>
#include <initializer_list>
#include <utility>
#include <cstdint>
#include <vector>

#include "first_picture_scene.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/main_segment/game_globals.h"
#include "synthetic_rom/terrain_files.h"
#include "terrain_world.h"

namespace engine_test {

class TerrainFrameWorld : public TerrainWorld {
protected:
    static constexpr uint32_t image_size = 32;
    static constexpr std::array<float, 3> eye = {150.0f, 150.0f, 400.0f};
    /// World units per half image (the projection's scale).
    static constexpr float half_extent = 180.0f;
    /// How far up the screen a unit of height moves a point (the view's obliqueness).
    static constexpr float height_lean = 1.0f;
    static constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);

    void SetUp() override {
        TerrainWorld::SetUp();
        namespace tf = synthetic_rom::terrain;
        terrains = {terrain_file(tf::synthetic_terrain())};
        chunks = {chunk_file(tf::synthetic_chunk(tf::ChunkKind::flat)),
                  chunk_file(tf::synthetic_chunk(tf::ChunkKind::ramp)),
                  chunk_file(tf::synthetic_chunk(tf::ChunkKind::wall))};
        models = {std::vector<uint8_t>(16, 0)};
        reinstall();
        // The companion data is not loaded: no sector culling.
        ram.write_u32(game::main_segment::rawDataSwitch, 0);
        list_ = alloc(0x2000);
        matrices_ = alloc(64 * 32);
        frame_ = alloc(0x400);
        records_ = alloc(0x100);
        colour_ = (alloc(image_size * image_size * 2 + 64) + 63) & ~63u;
        cursor_ = list_;
        matrix_count_ = 0;
        install_list_writers();
        terr_ = acquire(game::engine::terrain::module.tag());
        ASSERT_NE(terr_, 0u);
        ASSERT_NE(acquire_asset(four_cc("QZTR"), 0), 0u);
        call_slot(terr_, game::engine::terrain::slot::set_channel_terrain, {0, 0});
        channels[0].eye = eye;
    }

    /// The frame's visible cells (all sub-cells visible), by cell index.
    void set_visible(const std::vector<uint32_t>& found) {
        namespace terr = game::engine::terrain;
        const game::kit::GuestRecord s = record(image_of(terr::module.tag(), terr_));
        const uint32_t cells =
            record(call_slot(terr_, terr::slot::get_terrain, {0}).v0).u32(terr::terrain_record::cells);
        for (size_t k = 0; k < found.size(); ++k) {
            const game::kit::GuestRecord r = record(s.u32(terr::state::visible_cells) + 16 * static_cast<uint32_t>(k));
            r.set_u32(terr::visible_cell::cell, cells + found[k] * terr::terrain_cell::bytes);
            r.set_u8(terr::visible_cell::inside_mask, 0xFF);
            r.set_u16(terr::visible_cell::visible_mask, 0xFFFF);
            r.set_f32(terr::visible_cell::distance, 100.0f);
        }
        s.set_u32(terr::state::visible_count, static_cast<uint32_t>(found.size()));
    }

    /// Runs the far pass on channel 0 and writes the frame around what it drew; returns the frame's list.
    uint32_t draw_frame() { return frame_of(game::engine::terrain::qzTerrDrawFarPass_offset, {0}); }

    /// Runs one of TERR's routines with `words` and writes the frame around what it drew.
    uint32_t frame_of(uint32_t routine_offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(rdram(), &ctx_);
        for (const uint32_t word : words) {
            call.word(word);
        }
        call.call(game::engine::terrain::module.address_of(routine_offset));
        return finish_frame();
    }

    /// Ends what was drawn and writes the frame around it; returns the frame's list.
    uint32_t finish_frame() {
        end_list();
        write_frame();
        return frame_;
    }

    /// Runs what the sort lists were handed since the last call, as SORT draws them: each
    /// callback with the channel and its argument.
    void draw_sort_lists(uint32_t channel) {
        const std::vector<std::pair<uint32_t, uint32_t>> entries = std::move(sorted_);
        sorted_.clear();
        for (const auto& [callback, argument] : entries) {
            game::kit::GuestCall(rdram(), &ctx_).word(channel).word(argument).call(callback);
        }
    }

    /// Where a world point (x, y, z) lands in the image, in pixels (x right, y down).
    static std::array<double, 2> pixel_of(float x, float y, float z) {
        const double across = (x - eye[0]) / half_extent;
        const double up = ((y - eye[1]) + height_lean * (z - eye[2] + 375.0f)) / half_extent;
        return {image_size / 2.0 * (1.0 + across), image_size / 2.0 * (1.0 - up)};
    }

    uint32_t colour_image() const { return colour_; }
    /// The list the far pass wrote, and TERR's export table.
    uint32_t terrain_list() const { return list_; }
    uint32_t terrain_module() const { return terr_; }
    uint32_t commands_written() const { return (cursor_ - list_) / 8; }

private:
    void emit(uint32_t w0, uint32_t w1) {
        ram.write_u32(cursor_, w0);
        ram.write_u32(cursor_ + 4, w1);
        cursor_ += 8;
    }

    void install_list_writers();
    void end_list();
    void write_frame();

    uint32_t terr_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> sorted_;
    uint32_t list_ = 0, cursor_ = 0, matrices_ = 0, matrix_count_ = 0, frame_ = 0, records_ = 0, colour_ = 0;
};

} // namespace engine_test
