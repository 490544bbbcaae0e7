#pragma once
// The picture a game device test looks at: a frame drawn on the device, then its RGBA16
// colour image read back from emulated RAM in five bits a channel, row by row.
#include <cstdint>
#include <vector>

#include "emulated_ram.h"
#include "guest_frame_renderer.h"

namespace test::device_picture {

/// The first `pixels` pixels of the colour image at `colour_image`, each as `Pixel{r, g, b}`.
template <class Pixel>
std::vector<Pixel> read(const EmulatedRam& ram, uint32_t colour_image, uint32_t pixels) {
    std::vector<Pixel> picture;
    for (uint32_t k = 0; k < pixels; ++k) {
        const uint16_t p = ram.read_u16(colour_image + 2 * k);
        picture.push_back({(p >> 11) & 31u, (p >> 6) & 31u, (p >> 1) & 31u});
    }
    return picture;
}

/// The frame at `frame` drawn with `library` on `device` (a suite's), then `read`.
template <class Pixel>
std::vector<Pixel> drawn(pravik::RenderDevice* device, Vexo::ShaderLibrary* library, EmulatedRam& ram, uint32_t frame,
                         uint32_t colour_image, uint32_t pixels) {
    {
        // One renderer a frame, released before the picture is read.
        GuestFrameDevice gpu(device, library, ram.rdram());
        gpu.draw(frame);
    }
    return read<Pixel>(ram, colour_image, pixels);
}

} // namespace test::device_picture
