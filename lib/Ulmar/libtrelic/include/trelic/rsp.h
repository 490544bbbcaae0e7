#pragma once
// RSP tasks other than graphics run on the host: the port picks a host function
// standing for the task's microcode, the runner loads the RSP's data memory the
// way the console's task boot does, calls it and checks how it ended. The two
// lookup tables of the RSP's reciprocal instructions live here as well.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pallix/os_task.h"

namespace trelic {

/// RSP data memory, kept in the emulated RAM's word layout (byte at offset ^ 3).
constexpr size_t dmem_size = 0x1000;
/// Where the task record is placed in DMEM, and how much microcode data precedes it.
constexpr uint32_t dmem_task_offset = 0xFC0;
constexpr uint32_t dmem_ucode_data_size = 0xF80;
/// Entries of each reciprocal lookup table.
constexpr size_t rsp_table_size = 512;

/// Exit reason of a microcode that ended normally.
constexpr int rsp_exit_normal = 1;

/// A host function standing for a microcode: (rdram, microcode address) → exit reason.
using rsp_microcode_t = int(uint8_t* rdram, uint32_t ucode_address);

/// Chooses the host microcode for a task (a host pointer to the guest record); null when none serves it.
using get_rsp_microcode_t = rsp_microcode_t*(const OSTask* task);

/// Stores the port's microcode chooser (null removes it).
void set_rsp_microcode_callback(get_rsp_microcode_t* callback);

/// Fills the reciprocal and reciprocal-square-root tables.
void init_rsp_tables();

/// Runs one task whose record lies in emulated RAM; false when no microcode serves
/// it or it ended abnormally (a line on standard error says which).
bool run_rsp_microcode(uint8_t* rdram, const OSTask* task);

/// The DMEM image the translated microcode works on.
uint8_t* dmem();

/// Lookup tables of the reciprocal instructions (zero until init_rsp_tables).
std::span<const uint16_t, rsp_table_size> rsp_reciprocal_table();
std::span<const uint16_t, rsp_table_size> rsp_inverse_sqrt_table();

} // namespace trelic
