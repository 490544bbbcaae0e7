// The synthetic 3 x 3 terrain drawn by TERR's far pass on lavapipe with the validation
// layer: the frame's list run by the renderer, drawn at its full synchronisation and
// written back into emulated RAM, its 32 x 32 picture checked at interior points of
// the cells in view (the flats' green, the ramps' orange, the walls' blue faces seen
// obliquely) and at the column the view leaves out (the background).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "terrain_frame_device_world.h"

namespace engine_test {
namespace terrain_frame_device_test {
namespace {

using TerrainFrameOnDevice = TerrainFrameDeviceWorld;

TEST_F(TerrainFrameOnDevice, TheCellsInViewShowTheirPiecesAndTheRestTheBackground) {
    set_visible({0, 3, 6, 1, 4, 7});
    const uint32_t frame = draw_frame();
    draw_on_device(frame);
    const Rgb5 flat = five_bits(0x30A030FFu), ramp = five_bits(0xC08040FFu), wall = five_bits(0x8080C0FFu);
    const Rgb5 background = {2, 4, 8};
    const ColourProbe probes[] = {
        {"flat, cell 0", 50.0f, 40.0f, 0.0f, flat},
        {"flat, cell 1", 150.0f, 40.0f, 0.0f, flat},
        {"ramp, cell 3, low end", 20.0f, 150.0f, 10.0f, ramp},
        {"ramp, cell 4, high end", 180.0f, 150.0f, 40.0f, ramp},
        {"wall, cell 6", 50.0f, 250.0f, 25.0f, wall},
        {"wall, cell 7", 150.0f, 250.0f, 25.0f, wall},
        {"out of view: cell 2", 250.0f, 40.0f, 0.0f, background},
        {"out of view: cell 5", 250.0f, 150.0f, 25.0f, background},
        {"above the walls' tops", 150.0f, 280.0f, 50.0f, background},
    };
    expect_colours(probes);
}

} // namespace
} // namespace terrain_frame_device_test
} // namespace engine_test
