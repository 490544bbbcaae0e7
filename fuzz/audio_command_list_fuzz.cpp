// Audio command lists through the audio microcode: a task record in RAM names the
// list and the microcode data (the game's jump table), and the task runner loads
// DMEM and runs aspMain as the SP Task thread does. Input: the command list and the
// RAM its commands read (sample data, saved filter and envelope states), cut apart
// by fuzz::split_input; RAM is zeroed before every input, so no input sees another's
// output.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "rsp/audio_microcode_state.h"
#include "trelic/abi.h"
#include "trelic/rdram.h"
#include "trelic/rsp.h"

namespace {

// Physical addresses in the console's memory.
constexpr uint32_t task_record = 0x000400;
constexpr uint32_t microcode_data = 0x001000;
constexpr uint32_t command_list = 0x010000;
constexpr uint32_t referenced_data = 0x100000; // where the seeds' segment 1 points
constexpr uint32_t max_list_bytes = referenced_data - command_list;
constexpr uint32_t max_data_bytes = 0x100000;

// Handler addresses of commands 0 to 15 as the game's microcode data holds them.
constexpr uint16_t game_jump_table[16] = {0x1118, 0x1470, 0x11DC, 0x1B38, 0x1214, 0x187C, 0x1254, 0x12D0,
                                          0x12EC, 0x1328, 0x140C, 0x1294, 0x1E24, 0x138C, 0x170C, 0x144C};

trelic::rsp_microcode_t* audio_microcode(const OSTask*) {
    return aspMain;
}

void put_bytes(uint8_t* rdram, uint32_t physical, std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        trelic::mem_bu(rdram, trelic::kseg0_base + physical + static_cast<uint32_t>(i)) = bytes[i];
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::init_rsp_tables();
    trelic::set_rsp_microcode_callback(audio_microcode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* rdram = fuzz::guest_ram();
    // Gives the console's memory back as zero pages: only the pages the last input
    // touched cost anything.
    madvise(rdram, trelic::console_memory_size, MADV_DONTNEED);

    const fuzz::SplitInput parts = fuzz::split_input({data, size});
    const std::span<const uint8_t> list = parts.first.first(std::min<size_t>(parts.first.size(), max_list_bytes));
    const std::span<const uint8_t> ram = parts.second.first(std::min<size_t>(parts.second.size(), max_data_bytes));
    put_bytes(rdram, command_list, list);
    put_bytes(rdram, referenced_data, ram);
    for (uint32_t code = 0; code < 16; ++code) {
        const auto address = static_cast<uint32_t>(trelic::kseg0_base + microcode_data + rsp::audio::dmem_jump_table + 2 * code);
        trelic::mem_hu(rdram, address) = game_jump_table[code];
    }

    auto* task = reinterpret_cast<OSTask*>(trelic::guest_ptr32(rdram, trelic::kseg0_base + task_record));
    *task = OSTask{};
    task->type = 2;
    task->ucode_data = trelic::kseg0_base + microcode_data;
    task->ucode_data_size = trelic::dmem_ucode_data_size;
    task->data_ptr = command_list;
    task->data_size = static_cast<uint32_t>(list.size());
    trelic::run_rsp_microcode(rdram, task);
    return 0;
}
