#pragma once
// A stand-in for the pak link layer, registered at its guest addresses: block
// reads and writes, bank selection and the status query served from host-side
// banks of pak memory, with counts of every transfer and injectable failures.
// Bank n maps to real bank n mod (bank count), as on a pak that ignores address bits it lacks.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "registered_functions.h"

namespace test::pak {

using Bank = std::array<uint8_t, 0x8000>;

struct StandInPak {
    std::vector<Bank> banks = std::vector<Bank>(1);
    uint32_t selected = 0;
    /// false: block 0 keeps nothing written to it (no memory answers).
    bool writable = true;
    int reads = 0;
    int writes = 0;
    int status_result = 0;
    /// Reads of these bank-0 blocks fail with the given result.
    std::map<uint32_t, int> failing_reads;

    Bank& bank() { return banks[selected % banks.size()]; }
    uint8_t* block(uint32_t number) { return bank().data() + 32 * number; }
};

inline StandInPak* active_pak = nullptr;

inline void stand_in_read(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t number = args.word(2) & 0x7FF;
    ++active_pak->reads;
    if (auto failure = active_pak->failing_reads.find(number);
        failure != active_pak->failing_reads.end() && active_pak->selected == 0) {
        game::kit::return_signed(ctx, failure->second);
        return;
    }
    const game::kit::GuestRecord buffer(rdram, args.word(3));
    for (uint32_t i = 0; i < 32; ++i) {
        buffer.set_u8(i, number < 0x400 ? active_pak->block(number)[i] : 0);
    }
    game::kit::return_signed(ctx, 0);
}

inline void stand_in_write(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t number = args.word(2) & 0x7FF;
    const bool force = args.word(4) == 1;
    if (!force && number >= 1 && number <= 6) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    ++active_pak->writes;
    const game::kit::GuestRecord buffer(rdram, args.word(3));
    if (number == 0x400) {
        active_pak->selected = buffer.u8(0);
    } else if (number < 0x400 && (active_pak->writable || number != 0)) {
        for (uint32_t i = 0; i < 32; ++i) {
            active_pak->block(number)[i] = buffer.u8(i);
        }
    }
    game::kit::return_signed(ctx, 0);
}

inline void stand_in_select_bank(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    active_pak->selected = args.word(1) & 0xFF;
    game::kit::GuestRecord(rdram, args.word(0)).set_u8(game::controller_pak::pfs::activebank,
                                                         static_cast<uint8_t>(active_pak->selected));
    game::kit::return_signed(ctx, 0);
}

inline void stand_in_status(uint8_t* rdram, trelic_context* ctx) {
    game::kit::GuestRecord(rdram, game::controller_pak::rw_inode_cache::bank).set_u8(0, 250);
    game::kit::return_signed(ctx, active_pak->status_result);
}

/// Installs the stand-in and this area's own routines at their guest addresses for one test.
class StandInLink {
public:
    explicit StandInLink(StandInPak& pak) {
        active_pak = &pak;
        using namespace game::controller_pak;
        registered_.add(link_routines::read_block, stand_in_read);
        registered_.add(link_routines::write_block, stand_in_write);
        registered_.add(link_routines::select_bank, stand_in_select_bank);
        registered_.add(link_routines::get_status, stand_in_status);
        registered_.add_all(pak_file_system_functions());
    }
    ~StandInLink() {
        registered_.clear();
        active_pak = nullptr;
    }
    StandInLink(const StandInLink&) = delete;
    StandInLink& operator=(const StandInLink&) = delete;

private:
    RegisteredFunctions registered_;
};

} // namespace test::pak
