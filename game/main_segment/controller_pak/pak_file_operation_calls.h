#pragma once
// What the file operations need from the rest of the pak code: a view of the OSPfs
// handle, page links and inode entries, and the calls into the link layer (through
// PakAccess) and the file-system core. Those calls go through the routines' guest
// addresses, as the game's own calls do.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "trelic/abi.h"

namespace game::controller_pak::file_operations {

/// The fields of an OSPfs handle the file operations read.
class PfsHandle {
public:
    PfsHandle(uint8_t* rdram, uint32_t address) : record_(rdram, address) {}

    uint32_t address() const { return record_.address(); }
    int32_t status() const { return record_.s32(pfs::status); }
    void set_status(int32_t value) const { record_.set_s32(pfs::status, value); }
    bool mounted() const { return (status() & pfs::PFS_INITIALIZED) != 0; }
    uint32_t queue() const { return record_.u32(pfs::queue); }
    int32_t channel() const { return record_.s32(pfs::channel); }
    int32_t dir_size() const { return record_.s32(pfs::dir_size); }
    int32_t dir_table() const { return record_.s32(pfs::dir_table); }
    int32_t inode_start_page() const { return record_.s32(pfs::inode_start_page); }
    uint8_t banks() const { return record_.u8(pfs::banks); }
    uint8_t activebank() const { return record_.u8(pfs::activebank); }

    /// First data entry of a bank's inode page: bank 0 starts after its system pages.
    uint32_t first_data_page(uint32_t bank) const { return first_data_entry(inode_start_page(), bank); }

    /// A link that leads to a data page of this pak.
    bool valid_link(uint16_t link) const { return link_is_valid(link, inode_start_page(), banks()); }

private:
    kit::GuestRecord record_;
};

constexpr uint16_t make_link(uint32_t bank, uint32_t page) {
    return static_cast<uint16_t>(((bank & 0xFFu) << 8) | (page & 0xFFu));
}

/// Entry `index` of the 256-byte inode page at `page_address` (a big-endian link).
inline uint16_t inode_entry(uint8_t* rdram, uint32_t page_address, uint32_t index) {
    return kit::guest_be16(rdram, page_address + 2 * index);
}

/// Stores a big-endian link byte by byte, as guest_be16 reads it: at any address the game hands over.
inline void set_guest_link(uint8_t* rdram, uint32_t address, uint16_t link) {
    kit::guest_put_u8(rdram, address, static_cast<uint8_t>(link >> 8));
    kit::guest_put_u8(rdram, address + 1, static_cast<uint8_t>(link));
}

inline void set_inode_entry(uint8_t* rdram, uint32_t page_address, uint32_t index, uint16_t link) {
    set_guest_link(rdram, page_address + 2 * index, link);
}

/// Reads one 32-byte block of the handle's pak into guest memory.
int32_t read_block(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t block, uint32_t buffer);
/// Writes one block unforced: the file operations never touch the id areas.
int32_t write_block(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t block, uint32_t buffer);
int32_t select_bank(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t bank);
/// The system pages lie in bank 0: selects it unless it is the active bank already.
int32_t select_bank_zero(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs);
/// The same-pak check: 0, 2 for another pak, or a transfer result.
int32_t check_id(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs);
/// Reads (flag 0) or writes (flag 1) a bank's inode page through the one-page cache.
int32_t read_write_inode(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t page_buffer,
                         uint32_t flag, uint32_t bank);
/// Steps the link at `link_address` to the next page of its chain (0, 5 at the end, 3 when damaged).
int32_t next_page(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t bank_address,
                  uint32_t page_buffer, uint32_t link_address);

} // namespace game::controller_pak::file_operations
