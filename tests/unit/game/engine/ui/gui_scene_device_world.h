#pragma once
// The GUI scene world with its last frame drawn on the lavapipe device, for the scenes'
// device tests (the scene world itself stays free of the device, the benchmarks share it).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "../../support/guest_frame_device.h"
#include "../../support/view_frame.h"
#include "frame_prologue.h"
#include "gui_scene_world.h"

namespace engine_test {

class GuiSceneDeviceWorld : public GuiSceneWorld {
protected:
    GuiSceneDeviceWorld(int32_t screen_width, int32_t screen_height, std::set<uint32_t> spied = {})
        : GuiSceneWorld(screen_width, screen_height, std::move(spied)) {}

    /// The last frame's list drawn on the device into `colour_image` (16 bits a pixel, the
    /// screen's size) in a frame of the test's own: the image filled with `background_5551`,
    /// two cycles as the game's frame runs, the list's own projection and view.
    void draw_frame(pravik::RenderDevice* device, Vexo::ShaderLibrary* library, uint32_t colour_image, uint32_t records,
                    uint16_t background_5551) {
        const std::vector<std::pair<uint32_t, uint32_t>> commands = take_commands();
        ASSERT_FALSE(commands.empty());
        const uint32_t list = test::view_frame::write_list(
            ram, [this](uint32_t bytes) { return alloc(bytes); }, commands);
        test::frame_prologue::write_matrices(ram, records, test::frame_prologue::identity(),
                                             test::frame_prologue::identity());
        const uint32_t frame = alloc(0x200);
        uint32_t at = frame;
        const auto put = test::view_frame::emitter(ram, at);
        at = test::frame_prologue::write(ram, frame,
                                         {.colour_image = colour_image,
                                          .width = static_cast<uint32_t>(screen_width_),
                                          .height = static_cast<uint32_t>(screen_height_),
                                          .clear = test::frame_prologue::Clear::background,
                                          .background_5551 = background_5551,
                                          .records = records});
        test::view_frame::two_cycle_surface(put);
        test::view_frame::call_and_end(put, list);
        test::GuestFrameDevice gpu(device, library, rdram());
        gpu.draw(frame);
    }
};

} // namespace engine_test
