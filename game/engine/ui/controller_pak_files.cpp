// The Controller Pak's files under the game's company and game codes: names given in
// ASCII and kept on the pak in its own character set, each operation one call of the
// main segment's pak file system on the port's handle.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "qev/translated_function.h"

namespace controller_pak_files_cpp {

using namespace game::engine::controller;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace cp = game::controller_pak;

namespace {

// Must stay a power of two: the two roundings use its negative as a bit mask.
constexpr int32_t block_bytes = 32;

// 33 becomes 64 & -32 = 64, 32 becomes 63 & -32 = 32, and 0 stays 0.
int32_t round_up_to_block(int32_t size) { return (size + block_bytes - 1) & -block_bytes; }
// Arithmetic: a negative offset goes down, toward minus infinity.
int32_t round_down_to_block(int32_t offset) { return offset & -block_bytes; }

/// The name and the extension of a note, in pak codes, in the module's buffers.
void encode_note(uint8_t* rdram, trelic_context* ctx, uint32_t name, uint32_t extension) {
    // Both buffers belong to the module and are overwritten by each call, so a caller encodes
    // right before the file system call that reads them. Short names are padded with 0 to the full
    // field, which makes the fields comparable as a whole.
    module.call(rdram, ctx, qzContEncodePakName_offset, {module.address_of(state::note_name), name, state::note_name_size});
    module.call(rdram, ctx, qzContEncodePakName_offset,
                {module.address_of(state::note_extension), extension, state::note_extension_size});
}

uint16_t company_code(uint8_t* rdram) { return module.cells(rdram).u16(state::company_code); }
uint32_t game_code(uint8_t* rdram) { return module.cells(rdram).u32(state::game_code); }

uint8_t flags_of(uint8_t* rdram, uint32_t port) { return port_record(rdram, port).u8(port_state::pak_flags); }

} // namespace

// Sets the identity under which qzContPakFindFile and qzContCreateFile work, so it has to come
// before them. qzContDeleteFile does not use it.
TRELIC_FUNC void qzContSetPakIds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    s.set_u16(state::company_code, static_cast<uint16_t>(args.word(0)));
    s.set_u32(state::game_code, args.word(1));
}

// Fills the caller's info record for one file number, with the texts turned into ASCII, and
// returns 1. It returns 0, with info untouched, when the port has no working pak or the query
// fails.
TRELIC_FUNC void qzContPakFileState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const int32_t number = args.signed_word(1);
    const uint32_t info = args.word(2);
    const uint8_t flags = flags_of(rdram, port);
    // A pak in error is refused before any exchange with it is started.
    if ((flags & pak_flag::controller_pak) == 0 || (flags & pak_flag::error) != 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The raw state stays in this module buffer after the return, and qzContDeleteFile reads it
    // from there. A change that moves it to a local place would break the delete.
    const uint32_t scratch = module.address_of(state::file_state);
    // The file-state query has no guest address in the main segment: it is called as its routine.
    if (GuestCall(rdram, ctx).word(pak_handle(port)).signed_word(number).word(scratch).call(osPfsFileState).v0 != 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord from(rdram, scratch);
    const GuestRecord to(rdram, info);
    to.set_u32(file_info::file_size, from.u32(cp::file_state::file_size));
    to.set_u32(file_info::game_code, from.u32(cp::file_state::game_code));
    // The 16-bit code is widened to a full word in the info record.
    to.set_u32(file_info::company_code, from.u16(cp::file_state::company_code));
    // The conversion writes a terminator one past the count, so each text in info takes its size
    // plus one byte.
    module.call(rdram, ctx, qzContPakToAsciiString_offset,
                {to.field_address(file_info::name), from.field_address(cp::file_state::game_name), state::note_name_size});
    module.call(rdram, ctx, qzContPakToAsciiString_offset,
                {to.field_address(file_info::extension), from.field_address(cp::file_state::ext_name),
                 state::note_extension_size});
    game::kit::guest_put_u8(rdram, info + file_info::name + state::note_name_size, 0);
    game::kit::guest_put_u8(rdram, info + file_info::extension + state::note_extension_size, 0);
    game::kit::return_unsigned(ctx, 1);
}

// Returns the file's number, or -1 when the file system gives any answer but 0, whether the file
// is missing or the pak failed.
TRELIC_FUNC void qzContPakFindFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    encode_note(rdram, ctx, args.word(1), args.word(2));
    // The file system writes the number through a guest address, so the place for it has to be in
    // guest memory; a host variable could not be handed over.
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t number = frame.reserve(4);
    const uint32_t answer = GuestCall(rdram, ctx)
                                .word(pak_handle(port))
                                .word(company_code(rdram))
                                .word(game_code(rdram))
                                .word(module.address_of(state::note_name))
                                .word(module.address_of(state::note_extension))
                                .word(number)
                                .call(cp::osPfsFindFile_address)
                                .v0;
    // The reserved word is read only after success, since nothing sets it before the call.
    game::kit::return_signed(ctx, answer == 0 ? game::kit::guest_s32(rdram, number) : -1);
}

// Returns the file system's own answer, where 0 means success; this is the reverse of the counts,
// free space and delete routines here, which return 1 for success.
TRELIC_FUNC void qzContCreateFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const uint32_t size = args.word(3);
    // A guest address, not a number: the file system leaves the new file's number there.
    const uint32_t number = args.word(4);
    encode_note(rdram, ctx, args.word(1), args.word(2));
    game::kit::return_unsigned(ctx, GuestCall(rdram, ctx)
                                        .word(pak_handle(port))
                                        .word(company_code(rdram))
                                        .word(game_code(rdram))
                                        .word(module.address_of(state::note_name))
                                        .word(module.address_of(state::note_extension))
                                        .word(size)
                                        .word(number)
                                        .call(cp::osPfsAllocateFile_address)
                                        .v0);
}

// Words 1 and 2 are guest addresses for the largest possible number of files and the number in
// use. The file system's 0 for success is turned into 1.
TRELIC_FUNC void qzContGetFileCounts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t answer =
        GuestCall(rdram, ctx).word(pak_handle(args.word(0))).word(args.word(1)).word(args.word(2)).call(
            cp::osPfsNumFiles_address).v0;
    game::kit::return_unsigned(ctx, answer == 0 ? 1u : 0u);
}

// Word 1 is the guest address that receives the free space; the result says only whether the call
// succeeded.
TRELIC_FUNC void qzContGetFreeSpace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t answer =
        GuestCall(rdram, ctx).word(pak_handle(args.word(0))).word(args.word(1)).call(cp::osPfsFreeBlocks_address).v0;
    game::kit::return_unsigned(ctx, answer == 0 ? 1u : 0u);
}

// Reads into the caller's buffer and returns the file system's answer, 0 for success. A size in
// whole blocks goes straight there; any other passes through a temporary heap block, so the caller
// never needs more room than it asked for.
TRELIC_FUNC void qzContReadFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const int32_t number = args.signed_word(1);
    const int32_t offset = args.signed_word(2);
    const int32_t size = args.signed_word(3);
    const uint32_t buffer = args.word(4);
    // A request for 40 bytes becomes a read of 64.
    const int32_t whole_size = round_up_to_block(size);
    // The pak moves whole blocks: a size that is not one goes through a block of the rounded size.
    uint32_t target = buffer;
    if (whole_size != size) {
        // The block has the rounded size because the file system fills all of it: with 40 bytes
        // asked for, the 24 beyond them land here and not past the end of the caller's buffer.
        target = game::kit::engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(whole_size));
        if (target == 0) {
            // With no room for the block the read is not made; the buffer is left as it was.
            game::kit::return_signed(ctx, cp::PFS_ERR_INVALID);
            return;
        }
    }
    // An offset that is a multiple of 32 goes through unchanged.
    const uint32_t answer = GuestCall(rdram, ctx)
                                .word(pak_handle(port))
                                .signed_word(number)
                                .word(cp::PFS_READ)
                                .signed_word(round_down_to_block(offset))
                                .signed_word(whole_size)
                                .word(target)
                                .call(cp::osPfsReadWriteFile_address)
                                .v0;
    // The two differ only when a block was allocated above, so this test also decides whether
    // there is something to free.
    if (target != buffer) {
        // Only the requested bytes are copied, and only after success; a failed read through the
        // block leaves the caller's buffer as it was.
        if (answer == 0) {
            game::kit::engine_copy_memory(rdram, ctx, buffer, target, static_cast<uint32_t>(size));
        }
        // Freed on success and failure alike, and only after the copy has taken its bytes.
        game::kit::engine_heap_free(rdram, ctx, target);
    }
    game::kit::return_unsigned(ctx, answer);
}

// A size of 40 makes the file system take 64 bytes from the buffer, so the buffer must be readable
// up to the rounded size. The answer is returned as it comes, 0 for success.
TRELIC_FUNC void qzContWriteFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The write takes whole blocks straight from the buffer: callers hand over whole blocks.
    game::kit::return_unsigned(ctx, GuestCall(rdram, ctx)
                                        .word(pak_handle(args.word(0)))
                                        .signed_word(args.signed_word(1))
                                        .word(cp::PFS_WRITE)
                                        .signed_word(round_down_to_block(args.signed_word(2)))
                                        .signed_word(round_up_to_block(args.signed_word(3)))
                                        .word(args.word(4))
                                        .call(cp::osPfsReadWriteFile_address)
                                        .v0);
}

// Deletes by number, though the file system deletes by identity: the number is first looked up
// with qzContPakFileState, and the identity found is then passed on. Returns 1 for success and 0
// when either step fails.
TRELIC_FUNC void qzContDeleteFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const uint32_t number = args.word(1);
    // The query needs an info record to fill; its contents are not used here, so it lives only as
    // long as this frame.
    game::kit::GuestStackFrame frame(ctx, file_info::size);
    const uint32_t info = frame.reserve(file_info::size);
    // This call also applies the check for a working pak, so the delete needs none of its own.
    if (module.call(rdram, ctx, qzContPakFileState_offset, {port, number, info}).v0 == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The file's own identity, still in pak codes: a file of another game goes as well.
    const GuestRecord scratch = module.record(rdram, state::file_state);
    // The texts come from the raw state and not from info: codes with no ASCII counterpart all
    // turn into one substitute character there, and a name encoded back from it might no longer
    // match the file. Nothing may call qzContPakFileState between the query and this point, or the
    // buffer would describe another file.
    const uint32_t answer = GuestCall(rdram, ctx)
                                .word(pak_handle(port))
                                .word(scratch.u16(cp::file_state::company_code))
                                .word(scratch.u32(cp::file_state::game_code))
                                .word(scratch.field_address(cp::file_state::game_name))
                                .word(scratch.field_address(cp::file_state::ext_name))
                                .call(cp::osPfsDeleteFile_address)
                                .v0;
    game::kit::return_unsigned(ctx, answer == 0 ? 1u : 0u);
}

} // namespace controller_pak_files_cpp
