// The link's requests: a synchronisation block, then the command block with its
// arguments as big-endian words, then the data of a write or the pieces of a read's
// answer. The transport itself is a pair of empty routines: nothing is sent and every
// poll finds an answer, so the reply area's zeros are what every request reads.
#include <algorithm>

#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/host_file_link.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace host_file_link_requests_cpp {

using namespace game::front_end::host_file_link;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;

/// The bytes of one argument word in the command block.
constexpr uint32_t word_bytes = 4;
/// The link moves data in multiples of this.
constexpr uint32_t transfer_alignment = 8;

TRELIC_FUNC void filu_emptyStub(uint8_t* rdram, trelic_context*){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void filu_textLength(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = kit::Arguments(rdram, ctx).word(0);
    uint32_t length = 0;
    while (kit::guest_u8(rdram, text + length) != 0) {
        ++length;
    }
    kit::return_unsigned(ctx, length);
}

TRELIC_FUNC void filu_appendBytes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t cursor_word = args.word(0);
    const uint32_t source = args.word(1);
    const uint32_t count = args.word(2);
    const uint32_t cursor = kit::guest_word(rdram, cursor_word);
    // Byte by byte: the cursor need not be aligned.
    for (uint32_t k = 0; k < count; ++k) {
        kit::guest_put_u8(rdram, cursor + k, kit::guest_u8(rdram, source + k));
    }
    kit::guest_word(rdram, cursor_word) = cursor + count;
}

TRELIC_FUNC void filu_hostSend(uint8_t* rdram, trelic_context*){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void filu_hostPoll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, 1);
}

/// The request block under construction: where it is and where its next byte goes.
struct CommandBlock {
    uint8_t* rdram;
    trelic_context* ctx;
    uint32_t block;
    uint32_t cursor_word;
    uint32_t value_word;

    void append(uint32_t source, uint32_t count) const {
        module.call(rdram, ctx, filu_appendBytes_offset, {cursor_word, source, count});
    }
    void append_word(uint32_t value) const {
        kit::guest_word(rdram, value_word) = value;
        append(value_word, word_bytes);
    }
    void append_byte(uint8_t value) const {
        kit::guest_put_u8(rdram, value_word, value);
        append(value_word, 1);
    }
    /// Bytes of the block still free.
    uint32_t room() const { return block + request_bytes - kit::guest_word(rdram, cursor_word); }
};

void send(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t length) {
    module.call(rdram, ctx, filu_hostSend_offset, {address, length});
}

bool poll(uint8_t* rdram, trelic_context* ctx) {
    return module.call(rdram, ctx, filu_hostPoll_offset).v0 != 0;
}

int32_t reply_word(uint8_t* rdram) {
    return module.cells(rdram).s32(state::reply);
}

/// Appends the open request's name, its end and its flags (and mode); false when they
/// do not fit in the block.
bool append_open(const CommandBlock& command, const kit::Arguments& args) {
    const uint32_t name = args.word(1);
    const uint32_t flags = args.word(2);
    const uint32_t length = module.call(command.rdram, command.ctx, filu_textLength_offset, {name}).v0;
    const uint32_t words = (flags & open_with_mode) != 0 ? 2 : 1;
    // MENDED: a long name was appended past the end of the request block on the stack.
    if (length > command.room() || command.room() - length < 1 + words * word_bytes) {
        return false;
    }
    command.append(name, length);
    command.append_byte(0);
    command.append_word(flags);
    if ((flags & open_with_mode) != 0) {
        command.append_word(args.word(3));
    }
    return true;
}

TRELIC_FUNC void fileuxHostRequest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t code = args.word(0);
    // Host transfers never overlap a running graphics task.
    kit::call_module_slot(rdram, ctx, graphics_module, gmgr_slot::sync);

    kit::GuestStackFrame frame(ctx, request_bytes + 2 * word_bytes);
    const CommandBlock command{rdram, ctx, frame.reserve(request_bytes, transfer_alignment), frame.reserve(word_bytes),
                               frame.reserve(word_bytes)};
    for (uint32_t k = 0; k < request_bytes; ++k) {
        kit::guest_put_u8(rdram, command.block + k, static_cast<uint8_t>(k));
    }
    send(rdram, ctx, command.block, request_bytes);
    if (!poll(rdram, ctx)) {
        kit::return_signed(ctx, -1);
        return;
    }

    kit::guest_word(rdram, command.block) = code;
    kit::guest_word(rdram, command.cursor_word) = command.block + word_bytes;
    switch (code) {
    case command::close: command.append_word(args.word(1)); break;
    case command::seek:
        command.append_word(args.word(1));
        command.append_word(args.word(2));
        command.append_word(args.word(3));
        break;
    case command::open:
        if (!append_open(command, args)) {
            kit::return_signed(ctx, -1);
            return;
        }
        break;
    case command::read:
    case command::write:
        command.append_word(args.word(1));
        command.append_word(args.word(3));
        break;
    default: kit::return_signed(ctx, -1); return;
    }

    send(rdram, ctx, command.block, request_bytes);
    poll(rdram, ctx);
    if (code == command::write) {
        const uint32_t count = args.word(3);
        send(rdram, ctx, args.word(2), (count + transfer_alignment - 1) & ~(transfer_alignment - 1));
        poll(rdram, ctx);
    }
    if (code != command::read) {
        kit::return_signed(ctx, reply_word(rdram));
        return;
    }
    kit::guest_put_u8(rdram, command.block, read_acknowledgement);
    send(rdram, ctx, command.block, request_bytes);
    const uint32_t destination = args.word(2);
    const int32_t count = args.signed_word(3);
    for (int32_t done = 0; done < count;) {
        const int32_t piece = std::min(count - done, static_cast<int32_t>(host_buffer::data_bytes));
        poll(rdram, ctx);
        kit::engine_copy_memory(rdram, ctx, destination + static_cast<uint32_t>(done), module.address_of(state::reply),
                                static_cast<uint32_t>(piece));
        done += piece;
    }
    kit::return_signed(ctx, count);
}

} // namespace host_file_link_requests_cpp
