#include "frame_prologue.h"

#include <array>

#include "first_picture_scene.h"

namespace test::frame_prologue {

uint32_t write(EmulatedRam& ram, uint32_t at, const Frame& frame) {
    namespace c = test::first_picture::command;
    const uint32_t viewport = frame.records + 128;
    for (uint32_t part = 0; part < 2; ++part) {
        ram.write_u32(viewport + 8 * part, (frame.width * 2) << 16 | frame.height * 2);
        ram.write_u32(viewport + 8 * part + 4, 0x1FFu << 16);
    }
    const auto phys = [](uint32_t address) { return address & 0x1FFFFFFFu; };
    const auto put = [&](uint32_t w0, uint32_t w1) {
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        at += 8;
    };
    const uint32_t colour_image = c::op(c::G_SETCIMG) | c::field(c::G_IM_FMT_RGBA, 21, 3) |
                                  c::field(c::G_IM_SIZ_16b, 19, 2) | c::field(frame.width - 1, 0, 12);
    const uint32_t whole_image = c::op(c::G_FILLRECT) | c::field(c::pixels(frame.width - 1), 12, 12) |
                                 c::field(c::pixels(frame.height - 1), 0, 12);
    put(colour_image, phys(frame.colour_image));
    put(c::op(c::G_SETSCISSOR), c::field(c::pixels(frame.width), 12, 12) | c::field(c::pixels(frame.height), 0, 12));
    switch (frame.clear) {
    case Clear::none: put(c::op(G_SETZIMG), phys(frame.depth_image)); break;
    case Clear::depth:
        // Filled through the colour image, which then names the colour again.
        put(c::op(G_SETZIMG), phys(frame.depth_image));
        put(c::op(c::G_RDPPIPESYNC), 0);
        put(c::op(c::G_RDPSETOTHERMODE) | c::fill_mode_high, 0);
        put(colour_image, phys(frame.depth_image));
        put(c::op(c::G_SETFILLCOLOR), (uint32_t{far_depth} << 16) | far_depth);
        put(whole_image, 0);
        put(c::op(c::G_RDPPIPESYNC), 0);
        put(colour_image, phys(frame.colour_image));
        break;
    case Clear::background:
        put(c::op(c::G_RDPPIPESYNC), 0);
        put(c::op(c::G_RDPSETOTHERMODE) | c::fill_mode_high, 0);
        put(c::op(c::G_SETFILLCOLOR), (uint32_t{frame.background_5551} << 16) | frame.background_5551);
        put(whole_image, 0);
        break;
    }
    put(c::op(c::G_RDPPIPESYNC), 0);
    put(c::op(c::G_RDPSETOTHERMODE) | c::one_cycle_high,
        c::opaque_surface_low | (frame.depth_tested ? z_compare_and_update : 0));
    const std::array<uint32_t, 2> shade = c::combine_pass(c::SHADE_INPUT, c::SHADE_INPUT);
    put(shade[0], shade[1]);
    put(c::op(c::G_MOVEMEM) | c::field((16 - 1) / 8, 19, 5) | c::field(c::G_MV_VIEWPORT, 0, 8), phys(viewport));
    put(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | (c::G_MTX_NOPUSH_BIT | c::G_MTX_LOAD | c::G_MTX_PROJECTION),
        phys(frame.records));
    put(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | (c::G_MTX_NOPUSH_BIT | c::G_MTX_LOAD),
        phys(frame.records + 64));
    put(c::op(c::G_GEOMETRYMODE), c::G_SHADE | c::G_SHADING_SMOOTH | (frame.depth_tested ? G_ZBUFFER : 0));
    return at;
}

} // namespace test::frame_prologue
