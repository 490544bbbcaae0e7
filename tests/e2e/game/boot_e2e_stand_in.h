#pragma once
// What the stand-in modules share. Each is written with the module kit as a
// translated module is: its routines at offsets in the synthetic image's module
// file (the entry at its entry offset, export slot k's routine at its stub), its
// export slots, its state cells in its zero-initialised data. Here: the common part
// of their entries, and the wait for the scheduler's retrace that paces the
// controller module and the graphics manager.
#include <array>
#include <cstdint>

#include "boot_e2e_modules.h"
#include "game/kit/guest_module.h"
#include "game/kit/guest_record.h"
#include "trelic/abi.h"

namespace boot_e2e::stand_in {

const Scenario& scenario();

/// The stand-ins as the section table places them.
extern const game::kit::GuestModule game_module;
extern const game::kit::GuestModule controller_module;
extern const game::kit::GuestModule font_module;
extern const game::kit::GuestModule graphics_manager_module;
extern const game::kit::GuestModule font_loader_module;
extern const game::kit::GuestModule car_stand_in_module;
extern const game::kit::GuestModule motion_stand_in_module;

/// The test modules' shape (tools/synthetic_rom/modules/test_module.inc): entry
/// instructions, then one 8-byte return stub per export slot.
constexpr uint32_t entry_bytes = 0x2C;
constexpr uint32_t stub_bytes = 8;

/// Every slot's stub offset: the export table of a module whose entry is at `entry`.
template <uint32_t Slots>
constexpr std::array<uint32_t, Slots> stub_exports(uint32_t entry) {
    std::array<uint32_t, Slots> exports{};
    for (uint32_t slot = 0; slot < Slots; ++slot) {
        exports[slot] = entry + entry_bytes + stub_bytes * slot;
    }
    return exports;
}

/// The module's name tag as text, for the trace.
std::string module_name(const game::kit::GuestModule& module);

/// The entry's common part: the kit's export registration (traced with the table it
/// wrote), then `set_up` (the module's own start).
void run_entry(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestModule& module,
               void (*set_up)(uint8_t*, trelic_context*) = nullptr);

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

} // namespace boot_e2e::stand_in
