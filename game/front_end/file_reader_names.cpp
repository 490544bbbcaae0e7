// Opening and closing a file by its name: the name's extension and the first four
// characters of its base name pick a 'QZRW' asset from the module's table of names, and
// the raw data module is told to leave the file in the cartridge, where reads stream it from.
#include "game/engine/terrain/raw_data_asset.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/file_reader.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace file_reader_names_cpp {

using namespace game::front_end::file_reader;
namespace kit = game::kit;
namespace strg_slot = game::engine::strings::slot;
namespace qzrw_slot = game::engine::raw_data_asset::slot;

/// The base name's character that must be a '.' for the name to have a key.
constexpr uint32_t key_characters = 4;

TRELIC_FUNC void filr_pastLast(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t text = args.word(0);
    const uint8_t character = static_cast<uint8_t>(args.word(1));
    uint32_t after = text;
    for (uint32_t at = text; kit::guest_u8(rdram, at) != 0; ++at) {
        if (kit::guest_u8(rdram, at) == character) {
            after = at + 1;
        }
    }
    kit::return_unsigned(ctx, after);
}

TRELIC_FUNC void filr_extensionIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t name = kit::Arguments(rdram, ctx).word(0);
    const uint32_t extension = module.call(rdram, ctx, filr_pastLast_offset, {name, '.'}).v0;
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t index = 0; index < state::extension_count; ++index) {
        const uint32_t text = s.u32(state::extension_texts + 4 * index);
        if (kit::call_module_slot(rdram, ctx, strings_module, strg_slot::compare, {extension, text}).v0 == 0) {
            kit::return_signed(ctx, static_cast<int32_t>(index));
            return;
        }
    }
    kit::return_signed(ctx, no_match);
}

TRELIC_FUNC void filr_nameKey(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t name = kit::Arguments(rdram, ctx).word(0);
    const uint32_t base = module.call(rdram, ctx, filr_pastLast_offset, {name, '/'}).v0;
    uint32_t key = 0;
    for (uint32_t k = 0; k < key_characters; ++k) {
        const uint8_t character = kit::guest_u8(rdram, base + k);
        // MENDED: a base name shorter than four characters had its fifth byte read past
        // its end, where a stray '.' gave it a key; now it has none.
        if (character == 0) {
            kit::return_signed(ctx, no_match);
            return;
        }
        key = key << 8 | character;
    }
    if (kit::guest_u8(rdram, base + key_characters) != '.') {
        kit::return_signed(ctx, no_match);
        return;
    }
    kit::return_unsigned(ctx, key);
}

/// The asset id of the first name entry with both the extension index and the key, or -1.
int32_t asset_of(const kit::GuestRecord& s, int32_t extension, uint32_t key) {
    for (uint32_t index = 0; index < state::name_count; ++index) {
        const uint32_t entry = name_entry::at(index);
        if (s.s32(entry + name_entry::extension) == extension && s.u32(entry + name_entry::key) == key) {
            return s.s32(entry + name_entry::asset);
        }
    }
    return no_match;
}

TRELIC_FUNC void filr_open(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The flags and the mode of the file interface mean nothing to a cartridge file.
    const uint32_t name = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::file_data) != 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    const auto extension = static_cast<int32_t>(module.call(rdram, ctx, filr_extensionIndex_offset, {name}).v0);
    const uint32_t key = module.call(rdram, ctx, filr_nameKey_offset, {name}).v0;
    s.set_s32(state::file_asset, asset_of(s, extension, key));
    const int32_t asset = s.s32(state::file_asset);
    if (asset == no_match) {
        kit::return_signed(ctx, -1);
        return;
    }
    const uint32_t raw_data = kit::acquire_module(rdram, ctx, raw_data_type);
    // MENDED: without the raw data module the call went through an export table at 0;
    // now the file is not found.
    if (raw_data == 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    kit::GuestCall(rdram, ctx).word(1).call_export(raw_data, qzrw_slot::set_keep_in_rom);
    s.set_u32(state::file_data, kit::engine_asset_acquire(rdram, ctx, raw_data_type, static_cast<uint32_t>(asset)));
    kit::release_module(rdram, ctx, raw_data_type);
    s.set_s32(state::buffer_held, 0);
    s.set_s32(state::buffer_handed_out, 0);
    s.set_u32(state::file_offset, 0);
    kit::return_signed(ctx, s.u32(state::file_data) != 0 ? only_descriptor : -1);
}

TRELIC_FUNC void filr_close(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::file_data) == 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    // The asset keeps its reference: in the cartridge it holds no memory.
    s.set_u32(state::file_data, 0);
    kit::return_signed(ctx, 0);
}

} // namespace file_reader_names_cpp
