// The bound of the frame's display list. Every command the graphics manager writes
// stays inside the current buffer, which keeps room for the frame's two closing
// commands: a frame that draws more than the buffer holds is cut short instead of
// running on into the other buffer, which the previous frame's task may still read.
#include <algorithm>

#include "game/engine/render_core/graphics_manager_calls.h"
#include "platform/log.h"

namespace game::engine::graphics_manager {

namespace {

constexpr uint64_t command_bytes = 8;
constexpr uint64_t closing_commands = 2; // full sync, end of list

/// The current buffer: where it starts, where its room for drawing ends and where it ends.
struct ListBuffer {
    uint64_t start;
    uint64_t room_end;
    uint64_t end;
};

ListBuffer current_buffer(const kit::GuestRecord& s) {
    const uint64_t start = s.u32(state::list_buffers + 4 * s.u16(state::current_list));
    const uint64_t end = start + s.u32(state::list_capacity) * command_bytes;
    return {start, std::max(start, end - std::min(end, closing_commands * command_bytes)), end};
}

void report_overrun(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::overrun_reported) != 0) {
        return;
    }
    s.set_u32(state::overrun_reported, 1);
    platform::log_line(platform::LogChannel::warning,
                       "a frame's display list outgrew its buffer (room for %u commands); the frame is cut short "
                       "(told once)",
                       s.u32(state::list_capacity));
}

} // namespace

void append(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const kit::GuestRecord s = module.cells(rdram);
    const ListBuffer buffer = current_buffer(s);
    const uint64_t at = s.u32(state::list_pointer);
    if (at < buffer.start || at + command_bytes > buffer.room_end) {
        report_overrun(rdram);
        return;
    }
    kit::append_command(rdram, module.address_of(state::list_pointer), w0, w1);
}

uint32_t close_list(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const ListBuffer buffer = current_buffer(s);
    const uint64_t pointer = s.u32(state::list_pointer);
    const uint64_t at = std::clamp(pointer, buffer.start, buffer.room_end);
    if (at != pointer) {
        report_overrun(rdram);
    }
    const uint32_t cursor = module.address_of(state::list_pointer);
    s.set_u32(state::list_pointer, static_cast<uint32_t>(at));
    // A buffer of a single command holds only the end.
    if (buffer.end - at >= closing_commands * command_bytes) {
        kit::append_command(rdram, cursor, command::full_sync, 0);
    }
    kit::append_command(rdram, cursor, command::end_list, 0);
    return static_cast<uint32_t>((s.u32(state::list_pointer) - buffer.start) / command_bytes);
}

} // namespace game::engine::graphics_manager
