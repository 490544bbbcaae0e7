#pragma once
// Cartridge save memory: one buffer in the console's byte order, kept in a file under
// the application folder ("saves/<name>.bin") by a writer thread that batches writes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace trelic {

enum class SaveType : int32_t {
    no_save = 0,
    eeprom_512 = 1,
    eeprom_2048 = 2,
    sram_32k = 3,
    flash_128k = 4,
    any_save = 5,
};

/// Bytes of save memory for a save type (0 for no_save and for unknown values).
size_t save_size(SaveType type);

/// The running game's save type, recorded at game start.
SaveType get_save_type();
void set_save_type(SaveType type);

bool eeprom_allowed();
bool sram_allowed();
bool flashram_allowed();

/// Sizes the buffer for the current save type, reads the current game's save file
/// and starts the writer thread (once per process). False, with nothing done, when
/// no game is selected any more (a quit came during the boot).
bool init_saving(uint8_t* rdram);

/// path = application folder / "saves" / subfolder (when not empty) / name + ".bin".
void set_save_file_path(const std::string& subfolder, const std::string& name);
std::filesystem::path get_save_file_path();

/// Loads the save file (or its ".bak") into the buffer; zeros when neither holds data.
void read_save_file();
/// Writes the whole buffer through the backup-file protocol; reports a run of failures once.
void write_save_file();

// Buffer access; every change wakes the writer. Ranges are clipped to the buffer:
// bytes past its end are not written, and read back as zeros.
void save_write(const uint8_t* bytes, uint32_t offset, uint32_t count);
void save_write_from_rdram(uint8_t* rdram, uint32_t guest_address, uint32_t offset, uint32_t count);
void save_read_to_rdram(uint8_t* rdram, uint32_t guest_address, uint32_t offset, uint32_t count);
void save_fill(uint32_t offset, uint32_t count, uint8_t value);

/// Switches to another save file once the writer is between writes, then loads it. A
/// name or subfolder that would leave the saves folder (see name_stays_inside) is refused:
/// false, and the save file stays.
bool change_save_file(const std::string& subfolder, const std::string& name);

/// Joins the writer thread at shut-down (it ends once the exit flag is set).
void join_save_thread();

} // namespace trelic
