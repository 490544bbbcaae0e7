// The program side of C text from the translator, as the end-to-end tests build it: the text
// is compiled against the runtime's own trelic/abi.h and nothing else of the project; this
// file gives the entry points that the runtime would link (each fatal stop reports on
// standard error and exits with its own status), the function lookup and a window of guest
// memory at WINDOW_BASE (WINDOW_SIZE bytes). FR_MODE is the FPU register mode the function
// starts in.
#include <cstdio>
#include <cstdlib>

#include "trelic/abi.h"

uint32_t* section_addresses = nullptr;

uint32_t cop0_status_read(trelic_context* ctx) {
    return ctx->cop0_status;
}
void cop0_status_write(trelic_context* ctx, uint32_t value) {
    ctx->cop0_status = value;
}
void fr_mode_error(uint32_t fpr) {
    std::fprintf(stderr, "odd float register %u in the 32-bit FPU register mode\n", fpr);
    std::exit(3);
}
void switch_error(const char* function, uint32_t vram, uint32_t table) {
    std::fprintf(stderr, "Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n", function, vram, table);
    std::exit(5);
}
void do_break(uint32_t vram) {
    std::fprintf(stderr, "Encountered break at original vram 0x%08X\n", vram);
    std::exit(6);
}

// What a mod's native code receives beside the header; the end-to-end functions never reach
// them.
void trelic_syscall_handler(uint8_t* rdram, trelic_context* ctx, uint32_t vram);
void pause_self(uint8_t* rdram);
void trelic_trigger_event(uint8_t* rdram, trelic_context* ctx, uint32_t index);
extern uint32_t base_event_index;

trelic_func_t* program_lookup(uint32_t vram);
#define LOOKUP_FUNC(vram) program_lookup((uint32_t)(vram))

#ifdef WINDOW_BASE
// rdram placed so that guest address WINDOW_BASE is the window's first byte.
alignas(16) static uint8_t window[WINDOW_SIZE];
static uint8_t* window_rdram() {
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(window) -
                                      (uintptr_t{WINDOW_BASE} + uintptr_t{0x80000000u}));
}
#endif
