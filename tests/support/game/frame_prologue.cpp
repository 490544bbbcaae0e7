/*
 * Writes the display list commands and the records that surround a test's own list in emulated
 * RAM. The records block holds the projection, the model view and the viewport, and the commands
 * refer to it by physical address. write_frame_around joins the steps: matrices, opening commands,
 * extra commands, then the call of the list. The called list is closed separately with end_list,
 * which supplies the full sync that the frame itself does not write.
 */
#include "frame_prologue.h"

#include "first_picture_scene.h"

namespace test::frame_prologue {

uint32_t write(EmulatedRam& ram, uint32_t at, const Frame& frame) {
    namespace c = test::first_picture::command;
    namespace piece = test::first_picture::frame_pieces;
    // The two matrices take 64 bytes each, so the viewport starts right after them.
    const uint32_t viewport = frame.records + 128;
    piece::viewport_record([&ram](uint32_t address, uint32_t word) { ram.write_u32(address, word); }, viewport,
                           frame.width, frame.height);
    // Drops the segment bits of a guest address: 0x80300000 becomes 0x00300000.
    const auto phys = [](uint32_t address) { return address & 0x1FFFFFFFu; };
    // Advances at by one 8-byte command each time, so the final value is the address the function
    // returns.
    const auto put = [&](uint32_t w0, uint32_t w1) {
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        at += 8;
    };
    const auto whole_image = [&](uint16_t colour) {
        // The far corner is inclusive: a 320 by 240 image is filled to 319, 239.
        piece::fill(put, colour, 0, 0, static_cast<int>(frame.width) - 1, static_cast<int>(frame.height) - 1);
    };
    piece::colour_image(put, frame.width, phys(frame.colour_image));
    piece::scissor(put, frame.width, frame.height);
    switch (frame.clear) {
    case Clear::none: put(c::op(G_SETZIMG), phys(frame.depth_image)); break;
    case Clear::depth:
        // Filled through the colour image, which then names the colour again.
        put(c::op(G_SETZIMG), phys(frame.depth_image));
        piece::fill_mode(put);
        piece::colour_image(put, frame.width, phys(frame.depth_image));
        whole_image(far_depth);
        // The sync lets the fill finish before the colour image changes; without it, the switch
        // could affect pixels still being drawn.
        put(c::op(c::G_RDPPIPESYNC), 0);
        piece::colour_image(put, frame.width, phys(frame.colour_image));
        break;
    // Names no depth image, so one set by an earlier list stays in effect.
    case Clear::background:
        piece::fill_mode(put);
        whole_image(frame.background_5551);
        break;
    }
    piece::shaded_surface(put, frame.depth_tested ? z_compare_and_update : 0);
    piece::view(put, phys(viewport), phys(frame.records), phys(frame.records + 64));
    put(c::op(c::G_GEOMETRYMODE), c::G_SHADE | c::G_SHADING_SMOOTH | (frame.depth_tested ? G_ZBUFFER : 0));
    return at;
}

std::array<double, 16> identity() {
    std::array<double, 16> m{};
    // A step of 5 lands on the diagonal: 0, 5, 10 and 15.
    for (uint32_t k = 0; k < 16; k += 5) {
        m[k] = 1.0;
    }
    return m;
}

void write_matrices(EmulatedRam& ram, uint32_t records, const std::array<double, 16>& projection,
                    const std::array<double, 16>& model_view) {
    const std::array<uint32_t, 16> projection_words = test::first_picture::matrix_words(projection);
    const std::array<uint32_t, 16> model_view_words = test::first_picture::matrix_words(model_view);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(records + 4 * k, projection_words[k]);
        ram.write_u32(records + 64 + 4 * k, model_view_words[k]);
    }
}

// Takes 16 bytes at the given address. The list's own end returns here, and the G_ENDDL after the
// call then ends the frame.
void write_list_call(EmulatedRam& ram, uint32_t at, uint32_t list) {
    namespace c = test::first_picture::command;
    ram.write_u32(at, c::op(0xDE));
    ram.write_u32(at + 4, list & 0x1FFFFFFFu);
    ram.write_u32(at + 8, c::op(c::G_ENDDL));
    ram.write_u32(at + 12, 0);
}

void write_frame_around(EmulatedRam& ram, uint32_t at, const Frame& frame, const std::array<double, 16>& projection,
                        const std::array<double, 16>& model_view, uint32_t list,
                        std::initializer_list<std::array<uint32_t, 2>> before_list) {
    write_matrices(ram, frame.records, projection, model_view);
    at = write(ram, at, frame);
    // These follow the opening commands, so a mode set here overrides the one write chose. Each
    // pair moves the list's call on by 8 bytes.
    for (const std::array<uint32_t, 2>& command : before_list) {
        ram.write_u32(at, command[0]);
        ram.write_u32(at + 4, command[1]);
        at += 8;
    }
    write_list_call(ram, at, list);
}

// Width and height must not be zero. At width 320, x = 160 maps to 1 and x = -160 to -1; a depth
// of 64 maps to -1. W stays 1, so there is no perspective.
std::array<double, 16> pixel_projection(uint32_t width, uint32_t height) {
    std::array<double, 16> m{};
    m[0] = 2.0 / static_cast<double>(width);
    m[5] = 2.0 / static_cast<double>(height);
    m[10] = -1.0 / 64.0;
    m[15] = 1.0;
    return m;
}

void end_list(EmulatedRam& ram, uint32_t end) {
    namespace c = test::first_picture::command;
    ram.write_u32(end, c::op(c::G_RDPFULLSYNC));
    ram.write_u32(end + 4, 0);
    ram.write_u32(end + 8, c::op(c::G_ENDDL));
    ram.write_u32(end + 12, 0);
}

} // namespace test::frame_prologue
