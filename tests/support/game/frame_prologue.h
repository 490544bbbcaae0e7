#pragma once
// The frame around a test's display list, as the render core's frame start and a
// channel's draw write it: the colour image and scissor, the clear (a background fill or
// a depth clear), a one-cycle shaded opaque mode, the viewport and the projection and
// model-view matrices, then the geometry mode. The test's own list is called after it.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "emulated_ram.h"

namespace test::frame_prologue {

/// The depth image's cleared value, the console's farthest depth.
constexpr uint16_t far_depth = 0xFFFC;
constexpr uint32_t G_SETZIMG = 0xFE;
constexpr uint32_t G_ZBUFFER = 0x1;
/// The other mode's low bits that compare and update the depth.
constexpr uint32_t z_compare_and_update = 0x30;

enum class Clear {
    none,       // the depth image named, nothing filled: the images keep what they hold
    background, // the colour image filled with the background colour
    depth,      // the depth image named and filled with the farthest depth
};

struct Frame {
    uint32_t colour_image = 0;
    uint32_t depth_image = 0; // named unless the clear is a background fill
    uint32_t width = 0;
    uint32_t height = 0;
    Clear clear = Clear::background;
    uint16_t background_5551 = 0;
    bool depth_tested = false;
    /// The projection's fixed-point words at +0 and the model view's at +64, already
    /// written; the viewport is written at +128.
    uint32_t records = 0;
};

/// A frame that fills its `width` x `height` colour image with `background_5551` first.
constexpr Frame background_frame(uint32_t colour_image, uint32_t width, uint32_t height, uint16_t background_5551,
                                 uint32_t records) {
    return {.colour_image = colour_image,
            .width = width,
            .height = height,
            .clear = Clear::background,
            .background_5551 = background_5551,
            .records = records};
}

/// Writes the frame's opening commands from `at` and returns the address after them.
uint32_t write(EmulatedRam& ram, uint32_t at, const Frame& frame);

/// The identity matrix, by rows.
std::array<double, 16> identity();
/// The projection's and the model view's fixed-point words into a frame's records.
void write_matrices(EmulatedRam& ram, uint32_t records, const std::array<double, 16>& projection,
                    const std::array<double, 16>& model_view);
/// A call of the test's list at `at`, then the end of the frame.
void write_list_call(EmulatedRam& ram, uint32_t at, uint32_t list);

/// The whole frame around `list` from `at`: the matrices into the frame's records, the
/// opening, the command pairs of `before_list` (a test's own mode), then the list's call.
void write_frame_around(EmulatedRam& ram, uint32_t at, const Frame& frame, const std::array<double, 16>& projection,
                        const std::array<double, 16>& model_view, uint32_t list,
                        std::initializer_list<std::array<uint32_t, 2>> before_list = {});

/// The projection of a picture's own pixels (the model view's units): x and y across the
/// `width` x `height` picture from its centre, depth over 64.
std::array<double, 16> pixel_projection(uint32_t width, uint32_t height);

/// Closes the list ending at `end`: a full sync, then the list's end (16 bytes).
void end_list(EmulatedRam& ram, uint32_t end);

} // namespace test::frame_prologue
