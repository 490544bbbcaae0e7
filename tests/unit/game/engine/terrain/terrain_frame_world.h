#pragma once
// The synthetic image's 3 x 3 terrain (a row of flats, a row of ramps, a row of walls)
// drawn by TERR's far pass into a frame's display list. The neighbours it draws through
// stand in with what they put into the list: FMTX's camera-relative copy takes the eye
// out, its load converts the cell matrix to fixed point and pushes it, its pop pops;
// STAT's surface draw calls the piece's list after a pipe synchronisation; GMGR hands
// out the list's write position, fills the viewport with a colour and tells the frame's
// size and depth image. The frame around it (images, scissor, a background fill or a
// depth clear, a one-cycle shaded mode, viewport and an oblique orthographic projection
// that shows the walls' faces) is the test's, as the render core's frame start and the
// channel's draw would write it; the image is 32 x 32 pixels unless a fixture sets
// another size before SetUp.
#include <array>
#include <initializer_list>
#include <set>
#include <span>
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

/// A colour in the console's five bits a component.
struct Rgb5 {
    uint32_t r, g, b;
};

constexpr Rgb5 five_bits(uint32_t rgba) {
    return {(rgba >> 27) & 31, (rgba >> 19) & 31, (rgba >> 11) & 31};
}

/// A world point whose pixel a drawn frame shows in a colour.
struct ColourProbe {
    const char* what;
    float x, y, z;
    Rgb5 colour;
};

class TerrainFrameWorld : public TerrainWorld {
protected:
    explicit TerrainFrameWorld(const std::set<uint32_t>& real = {}) : TerrainWorld(real) {}

    uint32_t image_width = 32, image_height = 32;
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
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
        depth_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
        cursor_cell_ = alloc(8);
        ram.write_u32(cursor_cell_, list_);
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
    std::array<double, 2> pixel_of(float x, float y, float z) const {
        const double across = (x - eye[0]) / half_extent;
        const double up = ((y - eye[1]) + height_lean * (z - eye[2] + 375.0f)) / half_extent;
        return {image_width / 2.0 * (1.0 + across), image_height / 2.0 * (1.0 - up)};
    }

    /// The colour image's pixel (x, y) after the frame was drawn and written back.
    Rgb5 pixel(double x, double y) const {
        const uint32_t at =
            colour_ + 2 * (static_cast<uint32_t>(y) * image_width + static_cast<uint32_t>(x));
        const uint16_t p = ram.read_u16(at);
        return {static_cast<uint32_t>(p >> 11) & 31, static_cast<uint32_t>(p >> 6) & 31,
                static_cast<uint32_t>(p >> 1) & 31};
    }

    /// Each probe's pixel shows its colour, to within one step a component.
    void expect_colours(std::span<const ColourProbe> probes) const {
        for (const ColourProbe& probe : probes) {
            SCOPED_TRACE(probe.what);
            const std::array<double, 2> at = pixel_of(probe.x, probe.y, probe.z);
            const Rgb5 seen = pixel(at[0], at[1]);
            EXPECT_NEAR(seen.r, probe.colour.r, 1u) << at[0] << ", " << at[1];
            EXPECT_NEAR(seen.g, probe.colour.g, 1u);
            EXPECT_NEAR(seen.b, probe.colour.b, 1u);
        }
    }

    uint32_t colour_image() const { return colour_; }
    uint32_t depth_image() const { return depth_; }
    /// The frame clears and tests depth (and leaves the background to what the list
    /// draws first) rather than filling its background.
    void test_depth() { depth_tested_ = true; }
    /// The next frames draw over the images as earlier frames left them (no fill, no
    /// depth clear) from a list written anew.
    void draw_over() {
        clear_images_ = false;
        ram.write_u32(cursor_cell_, list_);
    }
    /// The list the far pass wrote, and TERR's export table.
    uint32_t terrain_list() const { return list_; }
    uint32_t terrain_module() const { return terr_; }
    uint32_t commands_written() const { return (ram.read_u32(cursor_cell_) - list_) / 8; }

private:
    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(cursor_cell_);
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(cursor_cell_, at + 8);
    }
    /// The one-cycle shaded surface mode of the frame's drawing.
    void emit_surface_mode();

    void install_list_writers();
    void end_list();
    void write_frame();

    uint32_t terr_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> sorted_;
    uint32_t list_ = 0, cursor_cell_ = 0, matrices_ = 0, matrix_count_ = 0, frame_ = 0, records_ = 0, colour_ = 0,
             depth_ = 0;
    bool depth_tested_ = false;
    bool clear_images_ = true;
};

} // namespace engine_test
