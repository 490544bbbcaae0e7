#pragma once
// filr, the file reader: files stored in the cartridge as raw data assets ('QZRW'), found
// by a short name through the module's table of names and streamed through one 4096-byte
// buffer. One file is open at a time, its descriptor is always 0, and nothing is written.
// The utility module hands out its export table; the track data module reads layouts
// with it. It acquires nobody for good: STRG is found through its word of the main data's
// module slot table, QZRW is taken only while a file is opened.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define FILE_READER_ROUTINES(routine)                           \
    routine(filr_moduleEntry, 0x000u)       /* func_filr_00400000 */ \
        routine(filr_shutdown, 0x060u)      /* func_filr_00400060 */ \
        routine(filr_write, 0x068u)         /* func_filr_00400068 */ \
        routine(filr_read, 0x07Cu)          /* func_filr_0040007C */ \
        routine(filr_pastLast, 0x230u)      /* func_filr_00400230 */ \
        routine(filr_extensionIndex, 0x270u) /* func_filr_00400270 */ \
        routine(filr_nameKey, 0x308u)       /* func_filr_00400308 */ \
        routine(filr_open, 0x364u)          /* func_filr_00400364 */ \
        routine(filr_close, 0x494u)         /* func_filr_00400494 */
KIT_DECLARE_ROUTINES(FILE_READER_ROUTINES)

namespace game::front_end::file_reader {

KIT_MODULE_ROUTINES(routines, FILE_READER_ROUTINES)
constexpr uint32_t code_bytes = 0x4F0;

extern const kit::GuestModule module;

/// The file interface's slots (the host file link has the same), in slot order.
#define FILE_READER_EXPORTS(slot) \
    slot(shutdown, filr_shutdown) \
    slot(write, filr_write)       \
    slot(read, filr_read)         \
    slot(open, filr_open)         \
    slot(close, filr_close)
KIT_MODULE_EXPORTS(FILE_READER_EXPORTS)

/// The module's cells, as offsets in its image: the name tables of the initialised data
/// from 0x4F0 (with the extension texts behind them), the open file and its buffer in the
/// zero-initialised data from 0x624.
namespace state {
constexpr uint32_t extension_texts = 0x4F0;  // 3 addresses of zero-terminated texts, by extension index
constexpr uint32_t extension_count = 3;
constexpr uint32_t names = 0x4FC;            // FileNameEntry[name_count]
constexpr uint32_t name_count = 23;
constexpr uint32_t data_end = 0x624;
constexpr uint32_t file_data = 0x624;        // u32: the open file's cartridge address, 0 = no file open
constexpr uint32_t file_asset = 0x628;       // s32: the open file's asset id, -1 = none found
constexpr uint32_t file_offset = 0x62C;      // u32: the file offset of the next cartridge read (whole pieces)
constexpr uint32_t buffer_held = 0x630;      // s32: bytes in the buffer (0 or buffer_bytes)
constexpr uint32_t buffer_handed_out = 0x634; // s32: bytes of the buffer already handed out
constexpr uint32_t buffer = 0x638;           // buffer_bytes
constexpr uint32_t buffer_bytes = 0x1000;
constexpr uint32_t bss_end = 0x1638;
} // namespace state

/// FileNameEntry: one name the reader knows, and the asset that holds its file.
namespace name_entry {
constexpr uint32_t size = 12;
constexpr uint32_t extension = 0x0; // s32: index of the extension text
constexpr uint32_t key = 0x4;       // u32: the base name's first four characters, the first one on top
constexpr uint32_t asset = 0x8;     // s32: the 'QZRW' asset id
constexpr uint32_t at(uint32_t index) { return state::names + size * index; }
} // namespace name_entry

/// The descriptor every open hands out.
constexpr int32_t only_descriptor = 0;
/// A name key or an extension index that matches nothing.
constexpr int32_t no_match = -1;

constexpr uint32_t raw_data_type = kit::four_cc("QZRW");
/// STRG's word of the main data's module slot table (slot 16).
constexpr uint32_t strings_module = main_segment::module_slots::audio_manager + 4 * 16;

} // namespace game::front_end::file_reader
