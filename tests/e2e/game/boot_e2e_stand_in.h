#pragma once
// What the stand-in modules share: where each one's image, export pointers and
// zero-initialised data lie (from its module file), the entry every module runs,
// and the wait for the scheduler's retrace that paces the controller module and
// the graphics manager.
#include <cstdint>
#include <string>
#include <vector>

#include "boot_e2e_modules.h"
#include "kit/guest_record.h"
#include "trelic/abi.h"
#include "trelic/overlays.h"

namespace boot_e2e::stand_in {

enum class Module { game, CONT, FONT, GMGR, QZFT };

/// A module's shape as its file gives it; image offsets.
struct ModuleLayout {
    Module module;
    std::string name;
    uint32_t tag;
    uint32_t overlay_id;
    uint32_t slot_count;
    uint32_t export_size;
    uint32_t entry;
    uint32_t export_stubs;    // slot k's function is at export_stubs + 8k
    uint32_t export_pointers; // the relocated slot addresses, in section 1
    uint32_t state;           // the zero-initialised data
    uint32_t state_size;
    uint32_t code_size; // section 0
};

const ModuleLayout& layout(Module module);
const Scenario& scenario();

/// Where the module's image sits now (the relocation hook moved its section there).
uint32_t image(Module module);
/// The module's zero-initialised data: its state, fresh at every load.
game::kit::GuestRecord state(uint8_t* rdram, Module module);

/// The entry's common part, as the test modules' own entry does it: copies the
/// relocated slot addresses into the export table at the block's start; then
/// `set_up` (the module's own start), then registers the table with the engine.
void run_entry(uint8_t* rdram, trelic_context* ctx, Module module, void (*set_up)(uint8_t*, trelic_context*) = nullptr);

/// A scheduler client that waits for the next retrace: its client record (8 bytes),
/// message queue (24 bytes) and `message_count` message words lie at `area` and are
/// registered with the scheduler at the first wait after each load.
struct RetraceClient {
    uint32_t registered_flag; // a word of the module's state
    uint32_t area;            // 8 + 24 + 4 * message_count bytes
    uint32_t message_count;
};
constexpr uint32_t retrace_client_bytes(uint32_t message_count) {
    return 8 + 24 + 4 * message_count;
}
void wait_for_retrace(uint8_t* rdram, trelic_context* ctx, const RetraceClient& client);

/// A module's functions by slot (the entry is separate).
struct SlotFunction {
    uint32_t slot;
    trelic_func_t* function;
};
struct ModuleFunctions {
    Module module;
    trelic_func_t* entry;
    std::vector<SlotFunction> slots;
};

ModuleFunctions game_module_functions();
ModuleFunctions controller_module_functions();
ModuleFunctions font_module_functions();
ModuleFunctions graphics_manager_functions();
ModuleFunctions font_loader_functions();

} // namespace boot_e2e::stand_in
