// The disk drive expansion's PI handle, registered on the console's PI handle list.
// Nothing in the game calls it.
#include "game/main_segment/audio_library/audio_globals.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/library_remnants.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace disk_drive_handle_cpp {

using namespace game::audio_library;

// Fills the one fixed handle record in place, clears its transfer block with bzero, then pushes
// the handle onto the front of the PI handle list and returns its address.
TRELIC_FUNC void osDiskDriveHandleInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord handle(rdram, disk_drive::handle);
    handle.set_u8(disk_drive::type, 2);
    handle.set_u8(disk_drive::latency, 3);
    handle.set_u8(disk_drive::page_size, 6);
    handle.set_u8(disk_drive::release_duration, 2);
    handle.set_u8(disk_drive::pulse_width, 6);
    handle.set_u8(disk_drive::domain, 1);
    handle.set_u32(disk_drive::base_address, 0xA5000000u);
    handle.set_u32(disk_drive::speed, 0);
    game::kit::GuestCall(rdram, ctx)
        .word(handle.field_address(disk_drive::transfer_info))
        .word(disk_drive::transfer_info_bytes)
        .call(game::main_segment::c_library::bzero);

    // The list is shared with the PI code of every thread.
    const uint32_t enabled = game::kit::GuestCall(rdram, ctx).call(__osDisableInt_trelic).v0;
    // A reference into guest memory, so the assignment below changes the list head itself. The old
    // head goes into the handle's first word before the head is replaced; in the opposite order
    // the handle would link to itself and the rest of the list would be lost.
    uint32_t& list_head = game::kit::guest_word(rdram, disk_drive::pi_handle_list);
    handle.set_u32(0, list_head);
    list_head = disk_drive::handle;
    game::kit::guest_word(rdram, disk_drive::current_handle) = disk_drive::handle;
    // Puts back the saved state instead of simply enabling interrupts, so a caller that already
    // had them off keeps them off.
    game::kit::GuestCall(rdram, ctx).word(enabled).call(__osRestoreInt_trelic);
    game::kit::return_unsigned(ctx, disk_drive::handle);
}

} // namespace disk_drive_handle_cpp
