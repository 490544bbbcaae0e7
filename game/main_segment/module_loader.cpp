// The module loader: reads a module file's header, image and relocation records,
// puts the image into one heap block behind room for its export table, clears its
// zero-initialised data, relocates it through the relocation step's guest address
// (where the port's hook registers the module's translated code first) and runs
// its entry function with the block.
#include "game/main_segment/module_directory.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "qev/translated_function.h"

namespace module_loader_cpp {

using game::kit::fill_guest_bytes;

using namespace game::main_segment;

namespace {

using namespace module_file;

void copy_bytes(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count) {
    game::kit::GuestCall(rdram, ctx).word(destination).word(source).word(count).call(qzMemCopy);
}

/// What the chunk walk collected.
/// MENDED: a file out of order (header, then image) or with sizes that disagree is refused, not loaded past its block.
struct LoadedChunks {
    uint32_t block = 0;
    uint32_t code_size = 0;
    uint32_t relocs = 0;
    uint32_t relocs_size = 0;
    bool header_seen = false;
    bool malformed = false;
};

void read_chunks(uint8_t* rdram, trelic_context* ctx, int32_t handle, const game::kit::GuestRecord& header,
                 LoadedChunks& loaded) {
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t data_word = frame.reserve(4);
    for (;;) {
        const uint32_t tag = game::kit::GuestCall(rdram, ctx)
                                 .signed_word(handle)
                                 .word(size_word)
                                 .word(data_word)
                                 .word(read_chunk_unpacked)
                                 .call(qzFileReadChunk)
                                 .v0;
        if (tag == 0) {
            return;
        }
        const uint32_t size = game::kit::GuestRecord(rdram, size_word).u32(0);
        const uint32_t data = game::kit::GuestRecord(rdram, data_word).u32(0);
        if (tag == header_chunk_tag && !loaded.header_seen && loaded.block == 0) {
            copy_bytes(rdram, ctx, header.address(), data, size < module_header::bytes ? size : module_header::bytes);
            loaded.header_seen = true;
        } else if (tag == code_chunk_tag && loaded.header_seen && loaded.block == 0) {
            const uint64_t block_size = uint64_t{header.u32(module_header::export_size)} + size +
                                        header.u32(module_header::bss_size);
            if (block_size <= UINT32_MAX) {
                loaded.block =
                    game::kit::GuestCall(rdram, ctx).word(static_cast<uint32_t>(block_size)).call(qzMemAlloc16).v0;
            }
            if (loaded.block != 0) {
                copy_bytes(rdram, ctx, loaded.block + header.u32(module_header::export_size), data, size);
                loaded.code_size = size;
            } else {
                loaded.malformed = true;
            }
        } else if (tag == relocation_chunk_tag && loaded.relocs == 0) {
            // Kept: these are the records the relocation step reads.
            loaded.relocs = data;
            loaded.relocs_size = size;
            continue;
        } else if (tag == header_chunk_tag || tag == code_chunk_tag || tag == relocation_chunk_tag) {
            loaded.malformed = true;
        }
        free_to_heap(rdram, ctx, data);
    }
}

/// Bytes of the three sections, which the image must hold.
uint64_t sections_size(const game::kit::GuestRecord& header) {
    return uint64_t{header.u32(module_header::section_sizes)} + header.u32(module_header::section_sizes + 4) +
           header.u32(module_header::section_sizes + 8);
}

bool sizes_agree(const game::kit::GuestRecord& header, const LoadedChunks& loaded) {
    const int32_t reloc_count = header.s32(module_header::reloc_count);
    const uint64_t reloc_bytes = reloc_count > 0 ? 4 * uint64_t(reloc_count) : 0;
    const bool records_present = reloc_bytes == 0 || (loaded.relocs != 0 && reloc_bytes <= loaded.relocs_size);
    return sections_size(header) <= loaded.code_size && records_present;
}

} // namespace

TRELIC_FUNC void qzModuleLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, module_header::bytes + 4);
    const game::kit::GuestRecord header(rdram, frame.reserve(module_header::bytes, 8));
    fill_guest_bytes(rdram, header.address(), module_header::bytes, 0);

    const int32_t handle = static_cast<int32_t>(game::kit::GuestCall(rdram, ctx).word(location).call(qzFileOpen).v0);
    LoadedChunks loaded;
    read_chunks(rdram, ctx, handle, header, loaded);
    game::kit::GuestCall(rdram, ctx).signed_word(handle).call(qzFileClose);

    if (loaded.malformed || loaded.block == 0 || !sizes_agree(header, loaded)) {
        free_to_heap(rdram, ctx, loaded.relocs);
        free_to_heap(rdram, ctx, loaded.block);
        game::kit::return_unsigned(ctx, 0);
        return;
    }

    const uint32_t block = loaded.block;
    const uint32_t image = block + header.u32(module_header::export_size);
    const uint32_t bss = image + static_cast<uint32_t>(sections_size(header));
    game::kit::GuestCall(rdram, ctx).word(bss).word(0).word(header.u32(module_header::bss_size)).call(qzMemSet);

    header.set_u32(module_header::relocs, loaded.relocs);
    // Through the guest address: the port's hook stands there and registers the
    // module's code at the image before the game's own relocation runs.
    game::kit::GuestCall(rdram, ctx).word(image).word(header.address()).call(qzDoModuleRelocs_address);
    // The console's cache write-back and invalidation of the image have nothing to do here.
    free_to_heap(rdram, ctx, loaded.relocs);

    game::kit::GuestCall(rdram, ctx).word(block).call(image + header.u32(module_header::entry_offset));
    game::kit::return_unsigned(ctx, block);
}

} // namespace module_loader_cpp
