// Loading and unloading one asset: module files through the module loader,
// texture aliases through their target, plain values in place, and every other
// type through the load and unload exports of the module named by the type tag.
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/asset_entry_access.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "qev/translated_function.h"

namespace asset_load_unload_cpp {

using namespace game::main_segment;

namespace {

game::kit::GuestRecord loading_entry(uint8_t* rdram) {
    return game::kit::GuestRecord(rdram, asset_globals::loading_entry);
}

/// Runs export `slot` of the loader module named `tag` with one argument; 0 when no
/// module has that tag. The module is held only for the call.
uint32_t call_loader_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t slot, uint32_t argument) {
    const uint32_t module = game::kit::GuestCall(rdram, ctx).word(tag).call(qzModuleAcquire).v0;
    uint32_t result = 0;
    if (module != 0) {
        const uint32_t function = game::kit::export_slot(rdram, module, slot);
        result = game::kit::GuestCall(rdram, ctx).word(argument).call(function).v0;
    }
    game::kit::GuestCall(rdram, ctx).word(tag).call(qzModuleRelease);
    return result;
}

uint32_t load_data(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t id,
                   const game::kit::GuestRecord& entry) {
    const uint32_t location = entry.u32(asset_entry::location);
    if (location == 0) {
        return 0;
    }
    if (tag == module_asset_tag) {
        // The module's entry function registers its export table into this entry.
        loading_entry(rdram).set_u32(0, entry.address());
        const uint32_t module = game::kit::GuestCall(rdram, ctx).word(location).call(qzModuleLoad).v0;
        loading_entry(rdram).set_u32(0, 0);
        return module;
    }
    if (const auto target = linked_texture_id(rdram, tag, id)) {
        // An alias holds one reference on its target for as long as it is loaded itself.
        return game::kit::GuestCall(rdram, ctx).word(texture_asset_tag).word(*target).call(qzAssetAcquire).v0;
    }
    if (tag == plain_value_asset_tag) {
        return location;
    }
    return call_loader_module(rdram, ctx, tag, asset_load_slot, location);
}

} // namespace

TRELIC_FUNC void qzAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto [tag, id, entry] = asset_entry_arguments(rdram, ctx);
    if (!entry) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t data = load_data(rdram, ctx, tag, id, *entry);
    entry->set_u32(asset_entry::data, data);
    game::kit::return_unsigned(ctx, data);
}

TRELIC_FUNC void qzAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t tag = args.word(0);
    const uint32_t data = args.word(1);
    if (find_asset_type(rdram, ctx, tag) < 0) {
        return;
    }
    if (tag == module_asset_tag) {
        // The module's own shutdown runs before its block goes back to the heap.
        game::kit::GuestCall(rdram, ctx).call(game::kit::export_slot(rdram, data, module_shutdown_slot));
        game::kit::GuestCall(rdram, ctx).word(data).call(qzMemFreeBlock);
        return;
    }
    if (tag == plain_value_asset_tag) {
        return;
    }
    call_loader_module(rdram, ctx, tag, asset_unload_slot, data);
}

TRELIC_FUNC void qzModuleRegister(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t exports = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t entry = loading_entry(rdram).u32(0);
    // Outside a module load there is no entry to register into.
    if (entry != 0) {
        game::kit::GuestRecord(rdram, entry).set_u32(asset_entry::data, exports);
    }
}

} // namespace asset_load_unload_cpp
