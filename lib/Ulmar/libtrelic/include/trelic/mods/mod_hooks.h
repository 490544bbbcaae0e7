#pragma once
// Hooks on functions of the game or of mods: the table of hook slots with their callbacks,
// the dispatcher that translated code calls at a hooked place, and the exports through which
// a return hook reads the hooked function's results. The table is written while mods load
// and read without locks afterwards.
#include <cstddef>
#include <cstdint>

#include "trelic/abi.h"
#include "trelic/mods/mod_code.h"

namespace trelic::mods {

class ModContext;

/// New slots have no callbacks and are entry hooks; slots past the count are destroyed.
void resize_hook_slots(size_t slot_count);
void set_hook_slot_at_return(size_t slot, bool at_return);
void add_hook_callback(size_t slot, size_t owner_mod_index, FunctionRef callback);
/// Entry hooks run in load order, return hooks in reverse load order.
void sort_hook_callbacks(const ModContext& context);
void clear_hook_slots();
size_t hook_slot_count();

} // namespace trelic::mods

/// Runs the slot's callbacks, each from the registers the hooked place had; the registers
/// come back as they were. A slot past the table ends the process.
void run_hook(uint8_t* rdram, trelic_context* ctx, uint64_t slot);

namespace trelic {
/// Registers the eleven "trelichook_get_return_*" exports for mods.
void register_hook_return_exports();
/// The calling thread's stack of saved register sets: its bottom entry is all zeros.
const trelic_context& innermost_hook_context();
size_t hook_context_depth();
} // namespace trelic
