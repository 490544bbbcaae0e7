// Controller Pak images of any contents through the game's translated file system:
// the mount (id check, healing and rebuild, inode pages and their backups, the
// checker it runs), the id repair when the mount found the id broken, and the
// checker once more on a mounted pak. The image is served by the tests' stand-in
// for the pak link layer. After a mount that succeeds, the pak stays consistent: the
// mounted id's checksums hold, and the free space the file system reports is a count
// of free pages that matches the pak's own inode pages, each of whose checksums holds
// (a damaged page is healed from its backup or reported). Input: the pak's memory from
// bank 0 on (one bank per 32 KiB, at most four; what the input does not cover reads as
// zeros).
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "emulated_ram.h"
#include "fuzz_support.h"
#include "pak_stand_in_link.h"

namespace {

using namespace game::controller_pak;

constexpr uint32_t handle = 0x80120000u;
constexpr uint32_t queue = 0x80120200u;
constexpr uint32_t free_bytes = 0x80120300u;
constexpr size_t max_banks_served = 4;

// Guest memory the file system keeps between calls (its globals and caches, the
// records above, the stack): cleared before every input, so no input sees another's.
struct GuestRange {
    uint32_t start;
    uint32_t size;
};
constexpr GuestRange per_input_ranges[] = {
    {0x80020000u, 0x00020000u}, // the main segment's data and bss: caches, last channel, PIF RAM
    {0x80120000u, 0x00010000u}, // handle and queue
    {test::default_stack_top - 0x10000u, 0x10000u},
};

test::pak::StandInPak& pak() {
    static test::pak::StandInPak* const served = new test::pak::StandInPak;
    return *served;
}

int32_t call(trelic_func_t* routine, std::initializer_list<uint32_t> args) {
    return static_cast<int32_t>(test::v0(test::call(fuzz::guest_ram(), routine, args)));
}

uint16_t big_endian_u16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The id the mount keeps in the handle carries checksums that hold.
void check_mounted_id(uint8_t* rdram) {
    uint16_t sum = 0;
    uint16_t inverted = 0;
    for (uint32_t i = 0; i < pack_id::summed_halfwords; ++i) {
        const uint16_t half = trelic::mem_hu(rdram, handle + pfs::id + 2 * i);
        sum = static_cast<uint16_t>(sum + half);
        inverted = static_cast<uint16_t>(inverted + (0xFFFFu - half));
    }
    FUZZ_CHECK(trelic::mem_hu(rdram, handle + pfs::id + pack_id::checksum) == sum);
    FUZZ_CHECK(trelic::mem_hu(rdram, handle + pfs::id + pack_id::inverted_checksum) == inverted);
}

// The free space of a mounted pak: in whole pages, and, when reported, the count of
// free entries of the inode pages that the pak now holds, every one with a checksum
// that holds.
void check_free_space(uint8_t* rdram, const test::pak::StandInPak& served) {
    if (call(osPfsFreeBlocks, {handle, free_bytes}) != PFS_OK) {
        return;
    }
    const uint32_t reported = static_cast<uint32_t>(trelic::mem_w(rdram, free_bytes));
    const auto inode_table = static_cast<uint32_t>(trelic::mem_w(rdram, handle + pfs::inode_table));
    const auto inode_start_page = trelic::mem_w(rdram, handle + pfs::inode_start_page);
    const uint32_t banks = trelic::mem_bu(rdram, handle + pfs::banks);
    uint32_t free_pages = 0;
    for (uint32_t bank = 0; bank < banks; ++bank) {
        // Inode pages sit in bank 0, one page of blocks per bank.
        // A damaged header can place the table past bank 0: the game reads it through the
        // link layer, but the check can only sum bytes the pak holds.
        const uint64_t offset = (uint64_t{inode_table} + uint64_t{blocks_per_page} * bank) * block_bytes;
        if (offset + inode::size > served.banks[0].size()) {
            return;
        }
        const uint8_t* page = served.banks[0].data() + offset;
        const uint32_t first = first_data_entry(inode_start_page, bank);
        uint32_t sum = 0;
        for (uint32_t i = 2 * first; i < inode::size; ++i) {
            sum += page[i];
        }
        FUZZ_CHECK(page[inode::checksum_byte] == static_cast<uint8_t>(sum));
        for (uint32_t entry = first; entry < inode::entries; ++entry) {
            free_pages += big_endian_u16(page + 2 * entry) == inode::PFS_PAGE_NOT_USED ? 1 : 0;
        }
    }
    FUZZ_CHECK(reported == free_pages * page_bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The stand-in and the file system's routines stay registered for the whole run.
    static test::pak::StandInLink* const link = new test::pak::StandInLink(pak());
    (void)link;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* rdram = fuzz::guest_ram();
    for (const GuestRange& range : per_input_ranges) {
        std::fill_n(trelic::guest_ptr32(rdram, range.start), range.size, uint8_t{0});
    }

    test::pak::StandInPak& served = pak();
    const size_t banks = std::clamp<size_t>((size + sizeof(test::pak::Bank) - 1) / sizeof(test::pak::Bank), 1,
                                            max_banks_served);
    served = test::pak::StandInPak{};
    served.banks.assign(banks, test::pak::Bank{});
    for (size_t i = 0; i < std::min(size, banks * sizeof(test::pak::Bank)); ++i) {
        served.banks[i / sizeof(test::pak::Bank)][i % sizeof(test::pak::Bank)] = data[i];
    }

    const int32_t mounted = call(osPfsInitPak, {queue, handle, 0});
    if (mounted == PFS_ERR_ID_FATAL) {
        call(osPfsRepairId, {handle});
    } else if (mounted == PFS_OK) {
        check_mounted_id(rdram);
        check_free_space(rdram, served);
        call(osPfsChecker, {handle});
        check_free_space(rdram, served);
    }
    return 0;
}
