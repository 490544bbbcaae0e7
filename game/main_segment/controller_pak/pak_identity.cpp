// The pak id: its sums, the three copies that heal a damaged id, the rebuild that
// counts the banks and writes a fresh id, the re-read that refreshes a handle's
// layout, and the check that the pak in the controller is still the mounted one.
#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace pak_identity_cpp {

using namespace game::controller_pak;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::GuestStackFrame;
using game::kit::copy_guest_bytes;

namespace {

// Bank numbers stay below 62, so the top bit never collides with them: bank 0 is marked 0x80 and
// bank 3 is marked 0x83.
constexpr uint8_t probe_mark = 0x80; // block 0's first byte after the probe: 0x80 | bank

int32_t repair_pack_id(uint8_t* rdram, trelic_context* ctx, uint32_t pfs, uint32_t bad_id, uint32_t new_id) {
    return static_cast<int32_t>(GuestCall(rdram, ctx).word(pfs).word(bad_id).word(new_id).call(__osRepairPackId).v0);
}

// The copies are read into `id` itself. On success it holds the healed id; after PFS_ERR_ID_FATAL
// it holds the last copy read, from block 6, and no longer what the caller put there.
int32_t check_pack_id(uint8_t* rdram, trelic_context* ctx, uint32_t pfs, uint32_t id) {
    return static_cast<int32_t>(GuestCall(rdram, ctx).word(pfs).word(id).call(__osCheckPackId).v0);
}

/// Writes block 0 of the selected bank with a pattern that names the bank and reads
/// it back. `answered` is false when the bank does not hold what was written.
int32_t probe_bank(const PakAccess& pak, uint8_t* rdram, uint32_t bank, uint32_t written, uint32_t read_back,
                   bool& answered) {
    if (int32_t r = pak.select_bank(bank); r != PFS_OK) {
        return r;
    }
    // The old content is read first so that the pattern can be made to differ from it.
    if (int32_t r = pak.read_block(layout::scratch_block, written); r != PFS_OK) {
        return r;
    }
    const GuestRecord pattern(rdram, written);
    pattern.set_u8(0, static_cast<uint8_t>(bank | probe_mark));
    for (uint32_t i = 1; i < block_bytes; ++i) {
        // Bytes 1 to 31 are inverted, so 0x00 becomes 0xFF. A bank that ignores writes returns its
        // old bytes and fails the comparison.
        pattern.set_u8(i, static_cast<uint8_t>(~pattern.u8(i)));
    }
    if (int32_t r = pak.write_block(layout::scratch_block, written); r != PFS_OK) {
        return r;
    }
    if (int32_t r = pak.read_block(layout::scratch_block, read_back); r != PFS_OK) {
        return r;
    }
    const GuestRecord echo(rdram, read_back);
    // A mismatch is an answer, not an error: the result is still PFS_OK, and the caller ends its
    // count on the flag. When a transfer fails, the flag is left as it was.
    answered = true;
    for (uint32_t i = 0; i < block_bytes; ++i) {
        answered = answered && echo.u8(i) == pattern.u8(i);
    }
    return PFS_OK;
}

bool usable(uint8_t* rdram, uint32_t id) {
    return (GuestRecord(rdram, id).u16(pack_id::deviceid) & pack_id::deviceid_usable) != 0;
}

} // namespace

// Sums the first 28 bytes as 14 halfwords, once as they are and once inverted, and keeps the low
// 16 bits of each total. Fourteen halfwords of 0x0001 give 0x000E and 0xFFE4. Both results are
// stored after the loop, so their addresses may lie in the id's own checksum fields.
TRELIC_FUNC void __osIdCheckSum(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord id(rdram, args.word(0));
    uint32_t sum = 0;
    uint32_t inverted = 0;
    for (uint32_t i = 0; i < pack_id::summed_halfwords; ++i) {
        const uint16_t half = id.u16(2 * i);
        sum += half;
        inverted += 0xFFFFu - half;
    }
    GuestRecord(rdram, args.word(1)).set_u16(0, static_cast<uint16_t>(sum));
    GuestRecord(rdram, args.word(2)).set_u16(0, static_cast<uint16_t>(inverted));
    game::kit::return_signed(ctx, PFS_OK);
}

TRELIC_FUNC void __osCheckPackId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t buffer = args.word(1);
    const PakAccess pak(rdram, ctx, args.word(0));

    // The id and its copies lie in bank 0.
    if (int32_t r = pak.bank0_guard(); r != PFS_OK) {
        game::kit::return_signed(ctx, r);
        return;
    }
    int source = -1;
    // Tries blocks 3, 4 and 6 in that order and stops at the first with matching sums. Block 1 is
    // not tried here; __osGetId calls this once that block has failed.
    for (uint16_t copy : layout::id_copy_blocks) {
        if (int32_t r = pak.read_block(copy, buffer); r != PFS_OK) {
            game::kit::return_signed(ctx, r);
            return;
        }
        if (pak.id_sums_match(buffer)) {
            source = copy;
            break;
        }
    }
    if (source < 0) {
        game::kit::return_signed(ctx, PFS_ERR_ID_FATAL);
        return;
    }
    // Spreads the good copy over the other three areas: if block 4 was the source, blocks 1, 3 and
    // 6 are written. The last argument forces the write, which the id areas need.
    for (uint16_t area : layout::id_areas) {
        if (area == source) {
            continue;
        }
        if (int32_t r = pak.write_block(area, buffer, true); r != PFS_OK) {
            game::kit::return_signed(ctx, r);
            return;
        }
    }
    game::kit::return_signed(ctx, PFS_OK);
}

// Builds a new id from what can be kept of the bad one and from a count of the banks that really
// answer, then writes it to all four areas. The bank count overwrites block 0 of the banks it
// probes and does not restore it.
TRELIC_FUNC void __osRepairPackId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs = args.word(0);
    const uint32_t bad_id = args.word(1);
    const uint32_t new_id = args.word(2);
    const PakAccess pak(rdram, ctx, pfs);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };

    // The bad id's own fields are taken before the new one is written: they may be one buffer.
    const uint16_t bad_deviceid = GuestRecord(rdram, bad_id).u16(pack_id::deviceid);
    const uint8_t bad_version = GuestRecord(rdram, bad_id).u8(pack_id::version);
    const GuestRecord fresh(rdram, new_id);
    fresh.set_u32(pack_id::repaired, 0xFFFFFFFFu);
    fresh.set_u32(pack_id::random, static_cast<uint32_t>(GuestCall(rdram, ctx).call(osGetCount_trelic).v0));
    // Both serial fields are adjacent, so one copy of 16 bytes, from offset 8 to 23, takes them
    // together.
    copy_guest_bytes(rdram, new_id + pack_id::serial_mid, bad_id + pack_id::serial_mid,
                     pack_id::deviceid - pack_id::serial_mid);

    if (int32_t r = pak.bank0_guard(); r != PFS_OK) {
        return finish(r);
    }
    GuestStackFrame frame(ctx, 2 * block_bytes);
    const uint32_t written = frame.reserve(block_bytes, 8);
    const uint32_t read_back = frame.reserve(block_bytes, 8);
    uint32_t banks = 0;
    // Banks are counted upwards from 0 and the count ends at the first one that fails, so it
    // covers only an unbroken run.
    while (banks < max_banks) {
        bool answered = false;
        if (int32_t r = probe_bank(pak, rdram, banks, written, read_back, answered); r != PFS_OK) {
            return finish(r);
        }
        if (!answered) {
            break;
        }
        if (banks > 0) {
            // A bank that is bank 0's memory under another number left its mark on bank 0.
            if (int32_t r = pak.select_bank(0); r != PFS_OK) {
                return finish(r);
            }
            if (int32_t r = pak.read_block(layout::scratch_block, read_back); r != PFS_OK) {
                return finish(r);
            }
            // If bank 1 is really bank 0, its probe leaves 0x81 in bank 0's first byte. The count
            // then stops with one bank.
            if (GuestRecord(rdram, read_back).u8(0) != probe_mark) {
                break;
            }
        }
        ++banks;
    }
    // The last probe may have left a higher bank selected, and the id must be written to bank 0.
    if (int32_t r = pak.bank0_guard(); r != PFS_OK) {
        return finish(r);
    }

    // Keeps the old device bits and sets bit 0 anew: on if at least one bank answered, off if none
    // did. __osGetId uses this bit to tell whether the pak can be used.
    fresh.set_u16(pack_id::deviceid,
                  static_cast<uint16_t>((bad_deviceid & 0xFFFEu) | (banks > 0 ? pack_id::deviceid_usable : 0u)));
    fresh.set_u8(pack_id::banks, static_cast<uint8_t>(banks));
    fresh.set_u8(pack_id::version, bad_version);
    // Must come after all the fields above are set, since the sums cover them up to the version
    // byte.
    GuestCall(rdram, ctx)
        .word(new_id)
        .word(new_id + pack_id::checksum)
        .word(new_id + pack_id::inverted_checksum)
        .call(__osIdCheckSum);

    for (uint16_t area : layout::id_areas) {
        if (int32_t r = pak.write_block(area, new_id, true); r != PFS_OK) {
            return finish(r);
        }
    }
    // Only block 1 is read back and compared. A pak that accepts the writes but does not hold them
    // ends with PFS_ERR_ID_FATAL.
    if (int32_t r = pak.read_block(layout::id_block, read_back); r != PFS_OK) {
        return finish(r);
    }
    finish(guest_bytes_differ(rdram, ctx, read_back, new_id, pack_id::size) ? PFS_ERR_ID_FATAL : PFS_OK);
}

TRELIC_FUNC void __osGetId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs = args.word(0);
    const PakAccess pak(rdram, ctx, pfs);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };

    if (int32_t r = pak.bank0_guard(); r != PFS_OK) {
        return finish(r);
    }
    GuestStackFrame frame(ctx, 2 * block_bytes);
    // A rebuild reads its bad id from one buffer and writes the new id to the other. Swapping the
    // two afterwards keeps `id` naming the current one.
    uint32_t id = frame.reserve(block_bytes, 8);
    uint32_t spare = frame.reserve(block_bytes, 8);
    if (int32_t r = pak.read_block(layout::id_block, id); r != PFS_OK) {
        return finish(r);
    }
    // The cheaper cure comes first: healing from a copy, and a rebuild only when no copy has
    // matching sums.
    if (!pak.id_sums_match(id)) {
        const int32_t r = check_pack_id(rdram, ctx, pfs, id);
        if (r == PFS_ERR_ID_FATAL) {
            if (int32_t rebuilt = repair_pack_id(rdram, ctx, pfs, id, spare); rebuilt != PFS_OK) {
                return finish(rebuilt);
            }
            std::swap(id, spare);
        } else if (r != PFS_OK) {
            return finish(r);
        }
    }
    // Sound sums do not make a pak usable, so the device bit is tested separately. An unusable id
    // gets a rebuild, which counts the banks again, and if the bit is still off the result is
    // PFS_ERR_DEVICE.
    if (!usable(rdram, id)) {
        if (int32_t r = repair_pack_id(rdram, ctx, pfs, id, spare); r != PFS_OK) {
            return finish(r);
        }
        std::swap(id, spare);
        if (!usable(rdram, id)) {
            return finish(PFS_ERR_DEVICE);
        }
    }
    // The handle takes its layout only from an id that passed both tests. The label is read last,
    // so if that read fails the call reports an error although the layout is already set.
    set_handle_layout(rdram, ctx, pfs, id);
    finish(pak.read_block(layout::label_block, pfs + game::controller_pak::pfs::label));
}

TRELIC_FUNC void __osCheckId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs = args.word(0);
    const PakAccess pak(rdram, ctx, pfs);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };

    // A pak that was just swapped answers the first access with "new pak": ask once more.
    if (GuestRecord(rdram, pfs).u8(pfs::activebank) != 0) {
        int32_t r = pak.select_bank(0);
        if (r == PFS_ERR_NEW_PACK) {
            r = pak.select_bank(0);
        }
        if (r != PFS_OK) {
            return finish(r);
        }
    }
    GuestStackFrame frame(ctx, block_bytes);
    const uint32_t id = frame.reserve(block_bytes, 8);
    int32_t r = pak.read_block(layout::id_block, id);
    // Only "new pak" earns a second try; other errors return at once.
    if (r == PFS_ERR_NEW_PACK) {
        r = pak.read_block(layout::id_block, id);
    }
    if (r != PFS_OK) {
        return finish(r);
    }
    // Compares all 32 bytes with the copy in the handle and does not check sums, so any difference
    // in the id counts as another pak.
    finish(guest_bytes_differ(rdram, ctx, id, pfs + game::controller_pak::pfs::id, pack_id::size) ? PFS_ERR_NEW_PACK
                                                                                               : PFS_OK);
}

} // namespace pak_identity_cpp
