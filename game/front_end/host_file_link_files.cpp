// The file interface over the link: open gives a descriptor below 20 its buffer, writes
// gather in it until it holds a whole block, reads take a block ahead into it, and close
// sends what still waits. Descriptors without a buffer, and transfers against the
// buffer's direction, go to the host unbuffered, a block at most per request.
#include <algorithm>

#include "game/front_end/host_file_link.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace host_file_link_files_cpp {

using namespace game::front_end::host_file_link;
namespace kit = game::kit;

constexpr auto block = static_cast<int32_t>(host_buffer::data_bytes);

int32_t request(uint8_t* rdram, trelic_context* ctx, std::initializer_list<uint32_t> words) {
    return static_cast<int32_t>(module.call(rdram, ctx, fileuxHostRequest_offset, words).v0);
}

uint32_t slot_word(int32_t descriptor) {
    return state::buffers + 4 * static_cast<uint32_t>(descriptor);
}

/// The descriptor's HostFileBuffer, 0 when it works unbuffered.
uint32_t buffer_of(uint8_t* rdram, int32_t descriptor) {
    if (descriptor < 0 || descriptor >= static_cast<int32_t>(state::buffered_descriptors)) {
        return 0;
    }
    return module.cells(rdram).u32(slot_word(descriptor));
}

/// Bytes the buffer holds, as far as they lie inside it.
int32_t held_bytes(const kit::GuestRecord& buffer) {
    // MENDED: a count past the buffer's end made writes and sends reach past it.
    return std::clamp(buffer.s32(host_buffer::held), 0, block);
}

/// Read-ahead bytes not handed out yet; 0 unless the counts lie inside the buffer.
int32_t unread_bytes(const kit::GuestRecord& buffer) {
    const int32_t held = buffer.s32(host_buffer::held);
    const int32_t position = buffer.s32(host_buffer::position);
    // MENDED: counts outside the buffer made the hand-out copy from past its end.
    if (held < 0 || held > block || position < 0 || position > held) {
        return 0;
    }
    return held - position;
}

/// Moves `count` bytes a block at most per request; 0 when all went through, else 1.
int32_t unbuffered(uint8_t* rdram, trelic_context* ctx, uint32_t code, int32_t descriptor, uint32_t address,
                   int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const int32_t moved = request(rdram, ctx,
                                      {code, static_cast<uint32_t>(descriptor), address + static_cast<uint32_t>(done),
                                       static_cast<uint32_t>(std::min(block, count - done))});
        // A request that moves nothing ends the transfer: waiting for more would never end.
        if (moved <= 0) {
            break;
        }
        done += moved;
    }
    return done == count ? 0 : 1;
}

TRELIC_FUNC void filu_write(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t descriptor = args.signed_word(0);
    const uint32_t source = args.word(1);
    const int32_t count = args.signed_word(2);
    const uint32_t address = buffer_of(rdram, descriptor);
    const kit::GuestRecord buffer(rdram, address);
    if (address == 0 ||
        (buffer.s32(host_buffer::held) != 0 && buffer.s32(host_buffer::direction) == direction::reading)) {
        kit::return_signed(ctx, unbuffered(rdram, ctx, command::write, descriptor, source, count));
        return;
    }
    if (buffer.s32(host_buffer::held) == 0) {
        buffer.set_s32(host_buffer::direction, direction::writing);
    }
    const uint32_t data = address + host_buffer::data;
    int32_t held = held_bytes(buffer);
    int32_t done = std::max(0, std::min(block - held, count));
    kit::copy_guest_bytes(rdram, data + static_cast<uint32_t>(held), source, static_cast<uint32_t>(done));
    held += done;
    if (held == block) {
        request(rdram, ctx, {command::write, static_cast<uint32_t>(descriptor), data, host_buffer::data_bytes});
        held = 0;
    }
    buffer.set_s32(host_buffer::held, held);
    if (done >= count) {
        kit::return_signed(ctx, 0);
        return;
    }
    if (held != 0) {
        kit::return_signed(ctx, 1);
        return;
    }
    while (count - done > block) {
        const int32_t moved = request(rdram, ctx,
                                      {command::write, static_cast<uint32_t>(descriptor),
                                       source + static_cast<uint32_t>(done), host_buffer::data_bytes});
        if (moved <= 0) {
            kit::return_signed(ctx, 1);
            return;
        }
        done += moved;
    }
    // The last block or less waits in the buffer until it fills or the file is closed.
    const int32_t rest = std::max(0, count - done);
    kit::copy_guest_bytes(rdram, data, source + static_cast<uint32_t>(done), static_cast<uint32_t>(rest));
    buffer.set_s32(host_buffer::held, rest);
    kit::return_signed(ctx, 0);
}

TRELIC_FUNC void filu_read(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t descriptor = args.signed_word(0);
    const uint32_t destination = args.word(1);
    const int32_t count = args.signed_word(2);
    const uint32_t address = buffer_of(rdram, descriptor);
    const kit::GuestRecord buffer(rdram, address);
    if (address == 0 ||
        (buffer.s32(host_buffer::held) != 0 && buffer.s32(host_buffer::direction) == direction::writing)) {
        kit::return_signed(ctx, unbuffered(rdram, ctx, command::read, descriptor, destination, count));
        return;
    }
    buffer.set_s32(host_buffer::direction, direction::reading);
    const uint32_t data = address + host_buffer::data;
    const int32_t position = buffer.s32(host_buffer::position);
    int32_t done = std::max(0, std::min(count, unread_bytes(buffer)));
    kit::copy_guest_bytes(rdram, destination, data + static_cast<uint32_t>(position), static_cast<uint32_t>(done));
    buffer.set_s32(host_buffer::position, position + done);
    if (done >= count) {
        kit::return_signed(ctx, 0);
        return;
    }
    if (buffer.s32(host_buffer::held) != 0 && buffer.s32(host_buffer::position) != buffer.s32(host_buffer::held)) {
        kit::return_signed(ctx, 1);
        return;
    }
    while (count - done > block) {
        const int32_t moved = request(rdram, ctx,
                                      {command::read, static_cast<uint32_t>(descriptor),
                                       destination + static_cast<uint32_t>(done), host_buffer::data_bytes});
        if (moved <= 0) {
            kit::return_signed(ctx, 1);
            return;
        }
        done += moved;
    }
    const int32_t rest = count - done;
    if (rest <= 0) {
        kit::return_signed(ctx, 0);
        return;
    }
    const int32_t moved =
        request(rdram, ctx, {command::read, static_cast<uint32_t>(descriptor), data, host_buffer::data_bytes});
    // MENDED: the host's answer became the buffer's count as it came, a failure's -1
    // or a count past the buffer included; now the count stays inside the buffer.
    buffer.set_s32(host_buffer::held, std::clamp(moved, 0, block));
    if (moved < rest) {
        kit::return_signed(ctx, 1);
        return;
    }
    buffer.set_s32(host_buffer::position, rest);
    kit::copy_guest_bytes(rdram, destination + static_cast<uint32_t>(done), data, static_cast<uint32_t>(rest));
    kit::return_signed(ctx, 0);
}

TRELIC_FUNC void filu_open(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t descriptor = request(rdram, ctx, {command::open, args.word(0), args.word(1), args.word(2)});
    if (descriptor >= 0 && descriptor < static_cast<int32_t>(state::buffered_descriptors)) {
        const kit::GuestRecord s = module.cells(rdram);
        // MENDED: a descriptor the host handed out again lost its earlier buffer to the
        // heap for good; now that buffer goes back first.
        kit::engine_heap_free(rdram, ctx, s.u32(slot_word(descriptor)));
        const uint32_t address = kit::engine_heap_allocate(rdram, ctx, host_buffer::size);
        s.set_u32(slot_word(descriptor), address);
        if (address != 0) {
            const kit::GuestRecord buffer(rdram, address);
            buffer.set_s32(host_buffer::held, 0);
            // MENDED: the position and the direction were left as the heap had them, so a
            // first read could hand out bytes from anywhere; now they start at 0.
            buffer.set_s32(host_buffer::position, 0);
            buffer.set_s32(host_buffer::direction, direction::writing);
        }
    }
    kit::return_signed(ctx, descriptor);
}

TRELIC_FUNC void filu_close(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t descriptor = kit::Arguments(rdram, ctx).signed_word(0);
    if (descriptor < 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    const uint32_t address = buffer_of(rdram, descriptor);
    if (address != 0) {
        const kit::GuestRecord buffer(rdram, address);
        if (buffer.s32(host_buffer::held) != 0 && buffer.s32(host_buffer::direction) == direction::writing) {
            request(rdram, ctx,
                    {command::write, static_cast<uint32_t>(descriptor), address + host_buffer::data,
                     static_cast<uint32_t>(held_bytes(buffer))});
        }
        kit::engine_heap_free(rdram, ctx, address);
        module.cells(rdram).set_u32(slot_word(descriptor), 0);
    }
    const int32_t closed = request(rdram, ctx, {command::close, static_cast<uint32_t>(descriptor)});
    kit::return_signed(ctx, closed < 0 ? -1 : 0);
}

} // namespace host_file_link_files_cpp
