// The ten open-file slots: opening a chunk file, its header fields, and walking
// its chunks.
#include "game/main_segment/file_slots.h"

#include <optional>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/file_slot_walk.h"
#include "qev/translated_function.h"

using game::kit::guest_word;

namespace game::main_segment {

std::optional<kit::GuestRecord> file_slot_record(uint8_t* rdram, int32_t handle) {
    // MENDED: a failed open's -1 or any other stray handle would address another variable.
    if (handle < 0 || handle >= static_cast<int32_t>(file_slot::count)) {
        return std::nullopt;
    }
    return kit::GuestRecord(rdram, file_slot::table + file_slot::record_size * static_cast<uint32_t>(handle));
}

Chunk next_chunk_in_slot(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& slot) {
    uint32_t cursor = slot.u32(file_slot::cursor);
    const Chunk chunk = step_to_next_chunk(slot.u32(file_slot::location), slot.u32(file_slot::length), cursor,
                                           [rdram, ctx](uint32_t address) {
                                               return static_cast<uint32_t>(read_scalar(rdram, ctx, address, 4));
                                           });
    slot.set_u32(file_slot::cursor, cursor);
    return chunk;
}

void store_word(uint8_t* rdram, uint32_t address, uint32_t value) {
    // Out-words the caller did not ask for are left alone.
    if (address != 0) {
        guest_word(rdram, address) = value;
    }
}

} // namespace game::main_segment

namespace file_slots_cpp {

using namespace game::main_segment;

namespace {

uint32_t slot_field(uint8_t* rdram, trelic_context* ctx, uint32_t field) {
    const auto slot = file_slot_record(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    return slot ? slot->u32(field) : 0;
}

/// What the chunk walks take first: the slot of a0 and the out-words a1 (size) and
/// a2 (data), all read before any call, as the ROM reads behind the walk clobber a0-a3.
struct ChunkQuery {
    std::optional<game::kit::GuestRecord> slot;
    uint32_t size_out;
    uint32_t data_out;

    ChunkQuery(uint8_t* rdram, const game::kit::Arguments& args)
        : slot(file_slot_record(rdram, args.signed_word(0))), size_out(args.word(1)), data_out(args.word(2)) {}

    void report(uint8_t* rdram, const Chunk& chunk) const {
        store_word(rdram, size_out, chunk.size);
        store_word(rdram, data_out, chunk.data);
    }
};

} // namespace

TRELIC_FUNC void qzFileOpen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    for (int32_t handle = 0; handle < static_cast<int32_t>(file_slot::count); ++handle) {
        const game::kit::GuestRecord slot = *file_slot_record(rdram, handle);
        if (slot.u32(file_slot::location) != 0) {
            continue;
        }
        // The 'FORM' tag is not compared.
        slot.set_u32(file_slot::location, location);
        slot.set_u32(file_slot::length, static_cast<uint32_t>(read_scalar(rdram, ctx, location + 4, 4)) + 8);
        slot.set_u32(file_slot::form_type, static_cast<uint32_t>(read_scalar(rdram, ctx, location + 8, 4)));
        slot.set_u32(file_slot::cursor, form_header_size);
        game::kit::return_signed(ctx, handle);
        return;
    }
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void qzFileClose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (const auto slot = file_slot_record(rdram, game::kit::Arguments(rdram, ctx).signed_word(0))) {
        slot->set_u32(file_slot::location, 0);
    }
}

TRELIC_FUNC void qzFileGetLocation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, slot_field(rdram, ctx, file_slot::location));
}

TRELIC_FUNC void qzFileGetSize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, slot_field(rdram, ctx, file_slot::length));
}

TRELIC_FUNC void qzFileGetFormType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, slot_field(rdram, ctx, file_slot::form_type));
}

TRELIC_FUNC void qzFileRewind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (const auto slot = file_slot_record(rdram, game::kit::Arguments(rdram, ctx).signed_word(0))) {
        slot->set_u32(file_slot::cursor, form_header_size);
    }
}

TRELIC_FUNC void qzFileNextChunk(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const ChunkQuery query(rdram, game::kit::Arguments(rdram, ctx));
    if (!query.slot) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const Chunk chunk = next_chunk_in_slot(rdram, ctx, *query.slot);
    if (chunk.tag != 0) {
        query.report(rdram, chunk);
    }
    game::kit::return_unsigned(ctx, chunk.tag);
}

TRELIC_FUNC void qzFileFindChunk(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const ChunkQuery query(rdram, args);
    if (!query.slot) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const auto& slot = query.slot;
    const uint32_t tag = args.word(3);
    uint32_t skip = args.word(4);
    const uint32_t saved_cursor = slot->u32(file_slot::cursor);
    slot->set_u32(file_slot::cursor, form_header_size);
    uint32_t found = 0;
    for (Chunk chunk = next_chunk_in_slot(rdram, ctx, *slot); chunk.tag != 0;
         chunk = next_chunk_in_slot(rdram, ctx, *slot)) {
        query.report(rdram, chunk);
        if (chunk.tag == tag) {
            if (skip == 0) {
                found = tag;
                break;
            }
            --skip;
        }
    }
    slot->set_u32(file_slot::cursor, saved_cursor);
    game::kit::return_unsigned(ctx, found);
}

} // namespace file_slots_cpp
