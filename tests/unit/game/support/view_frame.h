#pragma once
// The frame a game device test draws a channel's commands in, as the graphics manager
// opens and closes a frame around them: the depth image named and a scissor of the whole
// image; the depth image filled with the farthest depth and the colour image with a
// background (or both left as they hold, for a pass over a finished picture); two cycles
// of a shaded opaque surface; the viewport of the whole image; the commands, called as a
// list of their own; the full sync.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"

namespace test::view_frame {

using Commands = std::vector<std::pair<uint32_t, uint32_t>>;
/// Takes bytes from the world's heap.
using Alloc = std::function<uint32_t(uint32_t)>;

/// The other modes of two cycles with a shaded opaque surface: the render state's combiner
/// takes the first cycle's result in its second, and its blender modes are the second's.
constexpr std::array<uint32_t, 2> two_cycle_surface_mode = {
    first_picture::command::op(first_picture::command::G_RDPSETOTHERMODE) | (1u << 20) |
        first_picture::command::one_cycle_high,
    first_picture::command::opaque_surface_low};

/// A fill of the whole `width` x `height` image in a 5551 colour, in fill mode.
template <class Emit>
void fill_whole(Emit&& emit, uint16_t colour_5551, uint32_t width, uint32_t height) {
    first_picture::frame_pieces::fill_mode(emit);
    first_picture::frame_pieces::fill(emit, colour_5551, 0, 0, static_cast<int>(width) - 1,
                                      static_cast<int>(height) - 1);
}

/// Two cycles of the shaded opaque surface, once the pipe has drained.
template <class Emit>
void two_cycle_surface(Emit&& emit) {
    namespace c = first_picture::command;
    emit(c::op(c::G_RDPPIPESYNC), 0);
    emit(two_cycle_surface_mode[0], two_cycle_surface_mode[1]);
}

/// The call of the list at `list`, then the frame's full sync and its end.
template <class Emit>
void call_and_end(Emit&& emit, uint32_t list) {
    namespace c = first_picture::command;
    constexpr uint32_t G_DL = 0xDE;
    emit(c::op(G_DL), list & 0x1FFFFFFFu);
    emit(c::op(c::G_RDPFULLSYNC), 0);
    emit(c::op(c::G_ENDDL), 0);
}

/// An `emit(w0, w1)` writing each command at `at` and moving `at` past it.
inline auto emitter(EmulatedRam& ram, uint32_t& at) {
    return [&ram, &at](uint32_t w0, uint32_t w1) {
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        at += 8;
    };
}

/// `commands` as a list of their own, ended, in memory taken by `alloc`; its address.
inline uint32_t write_list(EmulatedRam& ram, const Alloc& alloc, const Commands& commands) {
    namespace c = first_picture::command;
    const uint32_t list = alloc(8 * static_cast<uint32_t>(commands.size() + 1));
    uint32_t at = list;
    const auto put = emitter(ram, at);
    for (const auto& [w0, w1] : commands) {
        put(w0, w1);
    }
    put(c::op(c::G_ENDDL), 0);
    return list;
}

/// The images a frame draws into, `width` x `height` RGBA16 each.
struct Images {
    uint32_t colour = 0, depth = 0;
    uint32_t width = 0, height = 0;
};

/// Writes `commands` and the frame around them in memory taken by `alloc` (the list, the
/// viewport, the frame); the frame's address. `background_5551` fills the colour image
/// after the depth image's clear; without it neither image is filled.
inline uint32_t write(EmulatedRam& ram, const Alloc& alloc, const Images& images, const Commands& commands,
                      std::optional<uint16_t> background_5551) {
    namespace c = first_picture::command;
    namespace piece = first_picture::frame_pieces;
    const uint32_t list = write_list(ram, alloc, commands);
    const uint32_t viewport = alloc(16);
    piece::viewport_record([&ram](uint32_t address, uint32_t word) { ram.write_u32(address, word); }, viewport,
                           images.width, images.height);
    const uint32_t frame = alloc(0x200);
    uint32_t at = frame;
    const auto put = emitter(ram, at);
    const auto phys = [](uint32_t address) { return address & 0x1FFFFFFFu; };
    put(c::op(frame_prologue::G_SETZIMG), phys(images.depth));
    piece::scissor(put, images.width, images.height);
    if (background_5551) {
        piece::colour_image(put, images.width, phys(images.depth));
        fill_whole(put, frame_prologue::far_depth, images.width, images.height);
    }
    piece::colour_image(put, images.width, phys(images.colour));
    if (background_5551) {
        fill_whole(put, *background_5551, images.width, images.height);
    }
    two_cycle_surface(put);
    put(c::op(c::G_MOVEMEM) | c::field((16 - 1) / 8, 19, 5) | c::field(c::G_MV_VIEWPORT, 0, 8), phys(viewport));
    call_and_end(put, list);
    return frame;
}

} // namespace test::view_frame
