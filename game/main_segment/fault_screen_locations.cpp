// Code locations on the fault screen: an address printed as its module's tag and the
// offset in the module's image (or as an offset in the main segment), and a stack walk
// that finds each caller by reading the epilogue that follows the faulting address.
#include "game/main_segment/fault_screen.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/module_directory.h"
#include "qev/translated_function.h"
#include "trelic/rdram.h"

using game::kit::guest_word;

namespace game::main_segment {

namespace fault_screen_locations_cpp {
namespace {

using namespace fault_screen;

// Instructions the walk recognises (upper halves, or whole words).
constexpr uint32_t load_ra_from_sp = 0x8FBFu;   // lw ra, k(sp)
constexpr uint32_t adjust_sp = 0x27BDu;         // addiu sp, sp, k
constexpr uint32_t store_ra_to_sp = 0xAFBFu;    // sw ra, k(sp)
constexpr uint32_t return_to_ra = 0x03E00008u;  // jr ra
constexpr uint32_t exception_return = 0x42000018u; // eret

bool in_console_ram(uint32_t address) {
    return address >= trelic::kseg0_base && address - trelic::kseg0_base < trelic::console_memory_size;
}

void draw_hex32(uint8_t* rdram, trelic_context* ctx, uint32_t value, int32_t x, int32_t y) {
    kit::GuestCall(rdram, ctx).word(value).signed_word(x).signed_word(y).call(qzFaultDrawHex32);
}

struct Caller {
    uint32_t return_address; // 0 when the walk found none
    uint32_t stack_pointer;  // the caller's, once this frame is popped
};

/// Reads the code from `pc` on up to the end of the function's epilogue: the return
/// address it reloads and the stack adjustment it undoes. Code at a negative stack
/// adjustment (the next function's prologue) or a store of ra ends the scan.
Caller find_caller(uint8_t* rdram, uint32_t pc, uint32_t sp, int32_t depth) {
    Caller caller{0, sp};
    // The scan stays inside the console's RAM: the fault handler never reads beyond it,
    // and on the host anything outside it is not mapped.
    for (uint32_t address = pc & ~3u; in_console_ram(address); address += 4) {
        const uint32_t instruction = guest_word(rdram, address);
        const uint32_t upper = instruction >> 16;
        const auto immediate = static_cast<int16_t>(instruction & 0xFFFFu);
        if (upper == load_ra_from_sp) {
            const uint32_t slot = caller.stack_pointer + static_cast<uint32_t>(static_cast<int32_t>(immediate));
            if (!in_console_ram(slot) || (slot & 3u) != 0) {
                // A stack that cannot be read ends the walk here.
                return {0, caller.stack_pointer};
            }
            caller.return_address = guest_word(rdram, slot);
        } else if (upper == adjust_sp) {
            if (immediate < 0) {
                break;
            }
            caller.stack_pointer += static_cast<uint32_t>(immediate);
        } else if (upper == store_ra_to_sp) {
            break;
        } else if (instruction == return_to_ra) {
            // A leaf function at the fault: ra was never saved, so the handler's copy stands in.
            if (depth == 0 && caller.return_address == 0) {
                caller.return_address = guest_word(rdram, innermost_return);
            }
        } else if (instruction == exception_return) {
            break;
        }
    }
    return caller;
}

} // namespace
} // namespace fault_screen_locations_cpp

} // namespace game::main_segment

namespace fault_screen_locations_cpp {

using namespace game::main_segment;
using namespace game::main_segment::fault_screen_locations_cpp;

TRELIC_FUNC void qzFaultDrawAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const int32_t y = args.signed_word(1);

    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t id_slot = frame.reserve(4);
    const uint32_t tag =
        game::kit::GuestCall(rdram, ctx).word(address).word(id_slot).call(qzModuleFindByAddress_address).v0;
    if (tag == 0) {
        draw_hex32(rdram, ctx, address - qzMain_address, fault_screen::offset_x, y);
        return;
    }
    const int32_t id = game::kit::GuestRecord(rdram, id_slot).s32(0);
    const uint32_t handle = game::kit::GuestCall(rdram, ctx).word(tag).call(qzModuleGet_address).v0;
    const uint32_t export_sizes = guest_word(rdram, module_globals::export_sizes);
    const uint32_t export_size = game::kit::GuestRecord(rdram, export_sizes).u32(4 * static_cast<uint32_t>(id));
    draw_hex32(rdram, ctx, tag, fault_screen::module_tag_x, y);
    draw_hex32(rdram, ctx, address - (handle + export_size), fault_screen::offset_x, y);
}

TRELIC_FUNC void qzFaultStackTrace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pc = args.word(0);
    const uint32_t sp = args.word(1);
    const int32_t y = args.signed_word(2);

    const game::kit::GuestRecord depth(rdram, fault_screen::walk_depth);
    if (depth.s32(0) >= fault_screen::max_walk_depth) {
        return;
    }
    game::kit::GuestCall(rdram, ctx).word(pc).signed_word(y).call(qzFaultDrawAddress);

    const Caller caller = find_caller(rdram, pc, sp, depth.s32(0));
    if (caller.return_address == 0) {
        return;
    }
    depth.set_s32(0, depth.s32(0) + 1);
    game::kit::GuestCall(rdram, ctx)
        .word(caller.return_address - 4)
        .word(caller.stack_pointer)
        .signed_word(y + fault_screen::line_advance)
        .call(qzFaultStackTrace);
    depth.set_s32(0, depth.s32(0) - 1);
}

} // namespace fault_screen_locations_cpp
