// The audio microcode's frame: it reads the task's command list from RAM into
// DMEM in chunks of up to forty commands and runs each command through the jump
// table that the microcode data supplies, until the list is used up.
#include <atomic>

#include "platform/log.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

// Jump targets of the microcode: command handlers and the frame's own labels.
constexpr uint32_t target_task_start = 0x10C0;
constexpr uint32_t target_next_command = 0x1118;
constexpr uint32_t target_chunk_start = 0x1130;
constexpr uint32_t target_chunk_return = 0x1178;
constexpr uint32_t target_load_buffer_done = 0x1240;
constexpr uint32_t target_save_buffer_done = 0x1280;
constexpr uint32_t target_load_codebook_done = 0x12BC;
constexpr uint32_t target_adpcm_done = 0x16F8;
constexpr uint32_t target_pole_filter_done = 0x1868;
constexpr uint32_t target_resample_done = 0x1B24;
constexpr uint32_t target_envelope_mix_done = 0x1E10;
constexpr uint32_t target_adpcm_resume = 0x14FC;
constexpr uint32_t target_pole_filter_resume = 0x1790;
constexpr uint32_t target_resample_resume = 0x18C8;
constexpr uint32_t target_envelope_mix_resume = 0x1B8C;

// Pseudo targets: how dispatch tells the frame to end.
constexpr uint32_t target_unhandled = 0;
constexpr uint32_t target_list_abandoned = 1;

constexpr int exit_list_done = trelic::rsp_exit_normal;
constexpr int exit_unhandled_target = 3;

constexpr uint32_t command_bytes = 8;

struct HandlerEntry {
    uint32_t target;
    CommandHandler* handler;
    uint32_t return_target; // where a handler that transfers continues (0: none)
};

constexpr HandlerEntry handlers[] = {
    {0x1470, command_adpcm, 0},
    {0x11DC, command_clear_buffer, 0},
    {0x1B38, command_envelope_mix, 0},
    {0x1214, command_load_buffer, target_load_buffer_done},
    {0x187C, command_resample, 0},
    {0x1254, command_save_buffer, target_save_buffer_done},
    {0x12D0, command_set_segment, 0},
    {0x12EC, command_set_buffers, 0},
    {0x1328, command_set_volume, 0},
    {0x140C, command_move, 0},
    {0x1294, command_load_codebook, target_load_codebook_done},
    {0x1E24, command_mix, 0},
    {0x138C, command_interleave, 0},
    {0x170C, command_pole_filter, 0},
    {0x144C, command_set_loop, 0},
};

const HandlerEntry* find_handler(uint32_t target) {
    for (const HandlerEntry& entry : handlers) {
        if (entry.target == target) {
            return &entry;
        }
    }
    return nullptr;
}

bool is_next_command_target(uint32_t target) {
    switch (target) {
    case target_next_command:
    case target_load_buffer_done:
    case target_save_buffer_done:
    case target_load_codebook_done:
    case target_adpcm_done:
    case target_pole_filter_done:
    case target_resample_done:
    case target_envelope_mix_done:
        return true;
    default:
        return false;
    }
}

bool is_resume_target(uint32_t target) {
    return target == target_adpcm_resume || target == target_pole_filter_resume ||
           target == target_resample_resume || target == target_envelope_mix_resume;
}

// MENDED: a game whose microcode data is broken would print this for every task: at most 16 times.
constexpr int unhandled_target_report_limit = 16;
std::atomic<int> unhandled_target_reports{0};

void report_unhandled_target(const State& state, uint32_t target, int line) {
    if (unhandled_target_reports.fetch_add(1, std::memory_order_relaxed) >= unhandled_target_report_limit) {
        return;
    }
    platform::log_line(platform::LogChannel::runtime_stdout,
                       "Unhandled jump target 0x%04X in microcode aspMain, coming from [%s:%d]", target, "aspmain.cpp",
                       line);
    const auto& r = state.r;
    platform::log_line(platform::LogChannel::runtime_stdout,
                       "Register dump: r0  = %08X r1  = %08X r2  = %08X r3  = %08X r4  = %08X r5  = %08X r6  = %08X "
                       "r7  = %08X\n"
                       "               r8  = %08X r9  = %08X r10 = %08X r11 = %08X r12 = %08X r13 = %08X r14 = %08X "
                       "r15 = %08X\n"
                       "               r16 = %08X r17 = %08X r18 = %08X r19 = %08X r20 = %08X r21 = %08X r22 = %08X "
                       "r23 = %08X\n"
                       "               r24 = %08X r25 = %08X r26 = %08X r27 = %08X r28 = %08X r29 = %08X r30 = %08X "
                       "r31 = %08X",
                       r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14],
                       r[15], r[16], r[17], r[18], r[19], r[20], r[21], r[22], r[23], r[24], r[25], r[26], r[27], r[28],
                       r[29], r[30], r[31]);
}

class CommandListRunner {
public:
    CommandListRunner(State& state, uint8_t* rdram) : state_(state), rdram_(rdram) {}

    int run() {
        auto& r = state_.r;
        r[reg_remaining] = state_.u32(dmem_task_data_size);
        r[reg_list_pointer] = state_.u32(dmem_task_data_ptr);
        // MENDED: the console would rerun what a previous task left in the chunk area; an empty list ends here.
        if (remaining() <= 0) {
            return exit_list_done;
        }
        load_chunk(target_task_start);
        uint32_t target = target_task_start;
        for (;;) {
            switch (target) {
            case target_task_start:
                state_.write_u32(dmem_segment_table, 0);
                r[reg_read_pointer] = dmem_command_chunk;
                break;
            case target_chunk_start:
                r[reg_read_pointer] = dmem_command_chunk;
                break;
            default:
                // Before every fetch but the first of a chunk: refill or end.
                if (chunk_left() <= 0) {
                    if (remaining() <= 0) {
                        return exit_list_done;
                    }
                    load_chunk(target_chunk_start);
                    target = target_chunk_start;
                    continue;
                }
                break;
            }
            target = dispatch(fetch());
            if (target == target_list_abandoned) {
                return exit_list_done;
            }
            if (target == target_unhandled) {
                return exit_unhandled_target;
            }
        }
    }

private:
    int32_t remaining() const { return static_cast<int32_t>(state_.r[reg_remaining]); }
    int32_t chunk_left() const { return static_cast<int32_t>(state_.r[reg_chunk_left]); }

    void load_chunk(uint32_t continue_at) {
        auto& r = state_.r;
        const int32_t size = remaining() <= static_cast<int32_t>(command_chunk_bytes)
                                 ? remaining()
                                 : static_cast<int32_t>(command_chunk_bytes);
        if (size > 0) {
            transfer_to_dmem(state_, rdram_, dmem_command_chunk, r[reg_list_pointer], static_cast<uint32_t>(size));
        }
        r[reg_chunk_left] = static_cast<uint32_t>(size);
        r[reg_return_target] = continue_at;
    }

    /// Reads the command at the read pointer, advances past it and returns its
    /// jump target, reduced to a handler address.
    uint32_t fetch() {
        auto& r = state_.r;
        r[reg_w0] = state_.u32(r[reg_read_pointer]);
        r[reg_w1] = state_.u32(r[reg_read_pointer] + 4);
        // Only the low seven bits of the code index the table.
        const uint32_t index = (2 * command_code(r[reg_w0])) & 0xFF;
        const auto entry = static_cast<uint16_t>(state_.s16(dmem_jump_table + index));
        r[reg_read_pointer] += command_bytes;
        r[reg_list_pointer] += command_bytes;
        r[reg_remaining] -= command_bytes;
        r[reg_chunk_left] -= command_bytes;
        return (entry & 0xFFF) | 0x1000;
    }

    /// Runs what the target names; returns the next target of the frame (a plain
    /// fetch, a chunk start), or how the task ends.
    uint32_t dispatch(uint32_t target) {
        auto& r = state_.r;
        if (target == target_chunk_return) {
            target = r[reg_return_target];
        }
        if (target == target_task_start || target == target_chunk_start) {
            // MENDED: restarting the chunk after the list is used up would repeat it for ever: the task ends.
            if (remaining() <= 0) {
                report_bad_command_list("command 0x%08X %08X restarts the command chunk after the list ended",
                                        r[reg_w0], r[reg_w1]);
                return target_list_abandoned;
            }
            return target;
        }
        if (const HandlerEntry* entry = find_handler(target)) {
            entry->handler(state_, rdram_, r[reg_w0], r[reg_w1]);
            if (entry->return_target != 0) {
                r[reg_return_target] = entry->return_target;
            }
            return target_next_command;
        }
        if (is_next_command_target(target)) {
            return target_next_command;
        }
        if (is_resume_target(target)) {
            // MENDED: a jump into the middle of a signal command misses its set-up: it is reported and skipped.
            report_bad_command_list("command 0x%08X %08X jumps into the middle of a command (0x%04X); skipped",
                                    r[reg_w0], r[reg_w1], target);
            return target_next_command;
        }
        report_unhandled_target(state_, target, __LINE__);
        return target_unhandled;
    }

    State& state_;
    uint8_t* rdram_;
};

} // namespace

int run_command_list(State& state, uint8_t* rdram) {
    return CommandListRunner(state, rdram).run();
}

} // namespace rsp::audio

int aspMain(uint8_t* rdram, uint32_t) {
    rsp::audio::State state(trelic::dmem());
    return rsp::audio::run_command_list(state, rdram);
}
