#pragma once
// The file-system routines' view of a mounted pak: block transfers, bank selection
// and the id sums, each a call to the guest routine that owns it. The link layer's
// routines are reached by their guest addresses.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_link.h"
#include "game/main_segment/controller_pak/pak_link_exchange.h" // guest_bcopy
#include "trelic/abi.h"

namespace game::controller_pak {

/// The link layer's routines this area calls, by their guest addresses.
namespace link_routines {
inline constexpr uint32_t read_block = __osContRamRead_address;
inline constexpr uint32_t write_block = __osContRamWrite_address;
inline constexpr uint32_t select_bank = __osPfsSelectBank_address;
inline constexpr uint32_t get_status = __osPfsGetStatus_address;
} // namespace link_routines

class PakAccess {
public:
    PakAccess(uint8_t* rdram, trelic_context* ctx, uint32_t pfs) : rdram_(rdram), ctx_(ctx), pfs_(pfs) {}

    int32_t read_block(uint32_t block, uint32_t buffer) const;
    /// Blocks 1 to 6 (the id areas) are written only when forced.
    int32_t write_block(uint32_t block, uint32_t buffer, bool force = false) const;
    int32_t select_bank(uint32_t bank) const;
    /// Selects bank 0 unless it is the active bank already: the system pages live there.
    int32_t bank0_guard() const;
    /// Whether the id block's stored sums are the ones it should carry.
    bool id_sums_match(uint32_t id) const;

    uint32_t pfs() const { return pfs_; }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t pfs_;
};

/// Fills the handle's id copy, version, bank count and the layout that follows from it.
void set_handle_layout(uint8_t* rdram, trelic_context* ctx, uint32_t pfs, uint32_t id);

/// Bytes of guest memory compared with the C library's bcmp: true when they differ.
bool guest_bytes_differ(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b, uint32_t count);

/// The first entry of a bank's inode page that links data pages: bank 0 begins with its system pages.
constexpr uint32_t first_data_entry(int32_t inode_start_page, uint32_t bank) {
    return bank > 0 ? 1u : static_cast<uint32_t>(inode_start_page);
}

/// Whether a link names a data page that exists: at least the first data page of
/// bank 0, in a bank below `banks`, page 1 to 127.
bool link_is_valid(uint16_t link, int32_t inode_start_page, uint32_t banks);

} // namespace game::controller_pak
