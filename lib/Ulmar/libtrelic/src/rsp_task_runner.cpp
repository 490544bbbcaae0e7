#include "trelic/rsp.h"

#include <cstring>

#include "platform/log.h"

namespace trelic {

namespace {

// Only the SP Task thread runs tasks, one at a time, so one image serves them all.
alignas(16) uint8_t dmem_image[dmem_size];

get_rsp_microcode_t* get_rsp_microcode = nullptr;

// The console's task boot reads the data from an 8-byte aligned physical address.
constexpr uint32_t ucode_data_address_mask = 0x00FFFFF8;

} // namespace

void set_rsp_microcode_callback(get_rsp_microcode_t* callback) {
    get_rsp_microcode = callback;
}

uint8_t* dmem() {
    return dmem_image;
}

bool run_rsp_microcode(uint8_t* rdram, const OSTask* task) {
    rsp_microcode_t* microcode = get_rsp_microcode != nullptr ? get_rsp_microcode(task) : nullptr;
    if (microcode == nullptr) {
        platform::log_line(platform::LogChannel::runtime, "No registered RSP ucode for %u (returned `nullptr`)",
                           task->type);
        return false;
    }

    std::memcpy(dmem_image + dmem_task_offset, task, sizeof(OSTask));

    // DMEM and emulated RAM share the word layout and the source is 8-byte aligned,
    // so the bytes arrive in guest order with a plain copy (DMEM byte i ^ 3 = guest byte i).
    const uint32_t source = task->ucode_data & ucode_data_address_mask;
    std::memcpy(dmem_image, rdram + source, dmem_ucode_data_size);

    const int reason = microcode(rdram, task->ucode);
    if (reason == rsp_exit_normal) {
        return true;
    }
    platform::log_line(platform::LogChannel::runtime, "RSP ucode %u exited unexpectedly. exit_reason: %i", task->type,
                       reason);
    return false;
}

} // namespace trelic
