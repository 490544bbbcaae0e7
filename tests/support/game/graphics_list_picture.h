#pragma once
// A device test's picture of the stand-in graphics manager's display list: the colour
// image the renderer draws into, the frame that opens it (colour image, background clear,
// identity matrices) and calls the list, and the cursor the test's own commands go
// through. The stand-in's screen is the picture's size.
#include <cstdint>
#include <functional>

#include "emulated_ram.h"

namespace test {

class GraphicsListPicture {
public:
    /// `alloc` takes bytes from the world's heap; the graphics manager stand-in must be loaded.
    GraphicsListPicture(EmulatedRam& ram, const std::function<uint32_t(uint32_t)>& alloc, uint32_t width,
                        uint32_t height, uint16_t background_5551);

    /// Writes one command at the stand-in's cursor, as its own services do.
    void emit(uint32_t w0, uint32_t w1);
    /// Ends the list and writes the frame around it: the frame's address, for the device to draw.
    uint32_t write_frame();

    uint16_t pixel(uint32_t x, uint32_t y) const;
    /// The picture's row of a screen y counted up from the bottom.
    uint32_t row_from_bottom(uint32_t y) const { return height_ - 1 - y; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint16_t background() const { return background_; }

private:
    EmulatedRam& ram_;
    uint32_t width_, height_;
    uint16_t background_;
    uint32_t frame_, records_, colour_;
};

} // namespace test
