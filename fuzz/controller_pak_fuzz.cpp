// Controller Pak images of any contents through the game's translated file system:
// the mount (id check, healing and rebuild, inode pages and their backups, the
// checker it runs), the id repair when the mount found the id broken, and the
// checker once more on a mounted pak. The image is served by the tests' stand-in
// for the pak link layer. Input: the pak's memory from bank 0 on (one bank per
// 32 KiB, at most four; what the input does not cover reads as zeros).
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/controller_pak/pak_file_system.h"
#include "emulated_ram.h"
#include "fuzz_support.h"
#include "pak_stand_in_link.h"

namespace {

using namespace game::controller_pak;

constexpr uint32_t handle = 0x80120000u;
constexpr uint32_t queue = 0x80120200u;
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
        call(osPfsChecker, {handle});
    }
    return 0;
}
