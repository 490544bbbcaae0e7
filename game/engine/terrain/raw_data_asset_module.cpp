// The raw data asset's loader: the data is a copy of the 'COMM' chunk of a QZRW file,
// or of the whole file of any other form type, or in keep-in-ROM mode the bytes' ROM
// address itself, which owns no memory.
#include "game/engine/terrain/raw_data_asset.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::raw_data_asset {

const kit::GuestModule module(kit::four_cc("QZRW"), routines(), code_bytes, exports);

} // namespace game::engine::raw_data_asset

namespace raw_data_asset_module_cpp {

using namespace game::engine::raw_data_asset;

constexpr uint32_t data_alignment = 8;

TRELIC_FUNC void qzRawAssetModuleInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    module.cells(rdram).set_u32(state::keep_in_rom, 0);
}

TRELIC_FUNC void qzRawAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzRawAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    const int32_t file = game::kit::engine_file_open(rdram, ctx, location);
    if (file < 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t address_word = frame.reserve(4);
    game::kit::guest_word(rdram, size_word) = game::kit::engine_file_size(rdram, ctx, file);
    game::kit::guest_word(rdram, address_word) = location;
    if (game::kit::engine_file_form_type(rdram, ctx, file) == game::kit::four_cc("QZRW")) {
        game::kit::engine_file_find_chunk(rdram, ctx, file, size_word, address_word, game::kit::four_cc("COMM"), 0);
    }
    const uint32_t size = game::kit::guest_word(rdram, size_word);
    const uint32_t address = game::kit::guest_word(rdram, address_word);
    uint32_t data = address;
    if (module.cells(rdram).u32(state::keep_in_rom) == 0) {
        data = game::kit::engine_heap_allocate_aligned(rdram, ctx, size, data_alignment);
        if (data != 0) {
            game::kit::engine_copy_memory(rdram, ctx, data, address, size);
        }
    }
    game::kit::engine_file_close(rdram, ctx, file);
    game::kit::return_unsigned(ctx, data);
}

TRELIC_FUNC void qzRawAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t data = game::kit::Arguments(rdram, ctx).word(0);
    // Data loaded in keep-in-ROM mode is a ROM address, below every RAM block.
    if (data >= 0x80000000u) {
        game::kit::engine_heap_free(rdram, ctx, data);
    }
}

TRELIC_FUNC void qzRawAssetSetKeepInRom(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::keep_in_rom, game::kit::Arguments(rdram, ctx).word(0));
}

} // namespace raw_data_asset_module_cpp
