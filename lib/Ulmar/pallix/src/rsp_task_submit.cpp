/*
 * Sorts guest tasks by type: a graphics task is queued as a copy, so the guest may reuse its
 * record at once.
 */
#include <cstring>

#include "pallix/event_threads.h"
#include "pallix/gfx.h"
#include "trelic/abi.h"

namespace pallix {

void submit_rsp_task(uint8_t* rdram, uint32_t task) {
    const auto* record = reinterpret_cast<const OSTask*>(trelic::guest_ptr32(rdram, task));
    if (record->type == task_type_graphics) {
        SpTaskAction action;
        std::memcpy(&action.task, record, sizeof(OSTask));
        post_gfx_action(action);
    } else {
        // Only the pointer is queued, so the guest record must stay intact until the task has run.
        post_sp_task(record);
    }
}

} // namespace pallix
