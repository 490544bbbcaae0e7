#include "graphics_list_picture.h"

#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "neighbour_stand_ins.h"

namespace test {

namespace {
namespace c = first_picture::command;
namespace graphics_cells = neighbours::graphics_cells;

uint32_t cursor_word() {
    return neighbours::graphics_base() + graphics_cells::list_cursor;
}
} // namespace

// The colour image starts on a 64-byte boundary, and the 64 spare bytes cover the shift: an
// allocation at 0x80100010 gives 0x80100040.
GraphicsListPicture::GraphicsListPicture(EmulatedRam& ram, const std::function<uint32_t(uint32_t)>& alloc,
                                         uint32_t width, uint32_t height, uint16_t background_5551)
    : ram_(ram), width_(width), height_(height), background_(background_5551), frame_(alloc(0x200)),
      records_(alloc(0x100)),
      colour_((alloc(width * height * 2 + 64) + 63) & ~63u) {
    const uint32_t gmgr = neighbours::graphics_base();
    ram_.write_u16(gmgr + graphics_cells::screen_width, static_cast<uint16_t>(width));
    ram_.write_u16(gmgr + graphics_cells::screen_height, static_cast<uint16_t>(height));
}

void GraphicsListPicture::emit(uint32_t w0, uint32_t w1) {
    const uint32_t at = ram_.read_u32(cursor_word());
    ram_.write_u32(at, w0);
    ram_.write_u32(at + 4, w1);
    ram_.write_u32(cursor_word(), at + 8);
}

uint32_t GraphicsListPicture::write_frame() {
    // These two go in at the cursor, so every `emit` must come first: commands behind the end
    // command are not reached.
    emit(c::op(c::G_RDPFULLSYNC), 0);
    emit(c::op(c::G_ENDDL), 0);
    frame_prologue::write_matrices(ram_, records_, frame_prologue::identity(), frame_prologue::identity());
    const uint32_t at = frame_prologue::write(ram_, frame_,
                                              {.colour_image = colour_,
                                               .width = width_,
                                               .height = height_,
                                               .clear = frame_prologue::Clear::background,
                                               .background_5551 = background_,
                                               .records = records_});
    frame_prologue::write_list_call(ram_, at, ram_.read_u32(neighbours::graphics_base() + graphics_cells::list_start));
    return frame_;
}

uint16_t GraphicsListPicture::pixel(uint32_t x, uint32_t y) const {
    // Two bytes a pixel, rows from the top: with width 320, (3, 2) is at byte 1286. Coordinates
    // are not checked.
    return ram_.read_u16(colour_ + 2 * (y * width_ + x));
}

} // namespace test
