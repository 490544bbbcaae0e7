// Reading and writing a file's bytes in whole 32-byte blocks, following its page
// chain from the directory entry. The first write marks the entry as written; a file
// never written cannot be read.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_file_operation_calls.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

using game::kit::guest_be16;
using game::kit::guest_put_u8;

namespace game::controller_pak {

namespace pak_file_read_write_cpp {
namespace {

using namespace file_operations;

// Offset and size are in bytes, and the buffer is a guest address.
struct Transfer {
    int32_t file_number;
    uint8_t flag;
    int32_t offset;
    int32_t size;
    uint32_t buffer;
};

// Accepts whole blocks only: offset 64 with size 96 passes, offset 48 does not, and neither does
// size 0. The file's length is not compared here, so a request beyond its end is noticed when the
// chain runs out.
bool valid_request(const PfsHandle& pfs, const Transfer& transfer) {
    const auto block = static_cast<int32_t>(block_bytes);
    return transfer.file_number >= 0 && transfer.file_number < pfs.dir_size() && transfer.size > 0 &&
           transfer.size % block == 0 && transfer.offset >= 0 && transfer.offset % block == 0 && pfs.mounted();
}

/// The walk along a file's chain: the link of the page at hand and the inode page it came from.
class ChainWalk {
public:
    // The members are set up in the order they are declared, so frame_ must stay ahead of the
    // three addresses reserved from it. The 8 bytes beyond the inode page make room for the bank
    // byte and the aligned two-byte link.
    ChainWalk(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint16_t start)
        : rdram_(rdram), ctx_(ctx), pfs_(pfs), frame_(ctx, inode::size + 8), page_(frame_.reserve(inode::size)),
          bank_(frame_.reserve(1, 1)), link_(frame_.reserve(2, 2)),
          steps_left_(static_cast<uint32_t>(pfs.banks()) * inode::entries) {
        // Records that the page buffer holds no bank's inode page yet.
        guest_put_u8(rdram, bank_, inode_cache::no_bank);
        set_guest_link(rdram, link_, start);
    }

    uint16_t link() const { return guest_be16(rdram_, link_); }

    /// 0, 5 when the chain ends, 3 when it is damaged. A chain cannot hold more pages
    /// than the pak has, so a longer walk is going round a cycle.
    int32_t step() {
        if (steps_left_ == 0) {
            return PFS_ERR_INCONSISTENT;
        }
        --steps_left_;
        return next_page(rdram_, ctx_, pfs_, bank_, page_, link_);
    }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    // Held by reference, so the handle must outlive the walk.
    const PfsHandle& pfs_;
    kit::GuestStackFrame frame_;
    uint32_t page_;
    uint32_t bank_;
    uint32_t link_;
    uint32_t steps_left_;
};

int32_t transfer_blocks(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, const Transfer& transfer,
                        uint16_t start) {
    ChainWalk walk(rdram, ctx, pfs, start);
    // Turns the byte offset into pages to skip and a block within the page: offset 576 is block
    // 18, which takes two steps and leaves block 2 of the third page.
    auto block = static_cast<uint32_t>(transfer.offset) / block_bytes;
    while (block >= blocks_per_page) {
        if (const int32_t result = walk.step(); result != PFS_OK) {
            return result;
        }
        block -= blocks_per_page;
    }
    uint32_t buffer = transfer.buffer;
    const auto count = static_cast<uint32_t>(transfer.size) / block_bytes;
    for (uint32_t i = 0; i < count; ++i) {
        // The step is taken only when another block is still due. Stepping right after a page's
        // eighth block would report the chain's end for a transfer that finishes exactly on the
        // file's last page.
        if (block == blocks_per_page) {
            if (const int32_t result = walk.step(); result != PFS_OK) {
                return result;
            }
            block = 0;
        }
        const uint16_t link = walk.link();
        // Pages of one file may lie in different banks. The active bank is read from the handle
        // for each block and not remembered here, so a switch recorded there during a step is
        // seen.
        if (pfs.activebank() != inode::link_bank(link)) {
            if (const int32_t result = select_bank(rdram, ctx, pfs, inode::link_bank(link)); result != PFS_OK) {
                return result;
            }
        }
        // The address counts blocks within the selected bank: link 0x0105 with block 2 gives 5 x 8
        // + 2 = 42 in bank 1.
        const auto address = static_cast<uint16_t>(inode::link_page(link) * blocks_per_page + block);
        const int32_t result = transfer.flag == PFS_WRITE ? write_block(rdram, ctx, pfs, address, buffer)
                                                          : read_block(rdram, ctx, pfs, address, buffer);
        // Blocks moved before the failure are not undone.
        if (result != PFS_OK) {
            return result;
        }
        buffer += block_bytes;
        ++block;
    }
    return PFS_OK;
}

int32_t read_write_file(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, const Transfer& transfer) {
    if (!valid_request(pfs, transfer)) {
        return PFS_ERR_INVALID;
    }
    // Only a changed pak stops the transfer here; the reads below report anything else.
    if (check_id(rdram, ctx, pfs) == PFS_ERR_NEW_PACK) {
        return PFS_ERR_NEW_PACK;
    }
    // The check above lets errors other than a changed pak pass, so bank 0 is not certain yet, and
    // the directory lies there.
    if (const int32_t result = select_bank_zero(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    kit::GuestStackFrame frame(ctx, dir_entry::size);
    const uint32_t entry_address = frame.reserve(dir_entry::size);
    const uint32_t entry_block = static_cast<uint32_t>(pfs.dir_table() + transfer.file_number);
    if (const int32_t result = read_block(rdram, ctx, pfs, entry_block, entry_address); result != PFS_OK) {
        return result;
    }
    const kit::GuestRecord entry(rdram, entry_address);
    if (entry.u16(dir_entry::company_code) == 0 || entry.u32(dir_entry::game_code) == 0) {
        return PFS_ERR_INVALID;
    }
    const uint16_t start = entry.u16(dir_entry::start_page);
    // An end marker as the start link means the file has no pages, which makes the request
    // invalid. Any other bad link means a damaged file system.
    if (!pfs.valid_link(start)) {
        return start == inode::PFS_EOF ? PFS_ERR_INVALID : PFS_ERR_INCONSISTENT;
    }
    // Taken before the transfer, as it decides both whether a read is allowed and whether the
    // entry needs updating afterwards.
    const bool written = (entry.u8(dir_entry::status) & dir_entry::status_written) != 0;
    if (transfer.flag == PFS_READ && !written) {
        return PFS_ERR_BAD_DATA;
    }
    // The entry is marked only after every block has gone through, so a failed first write leaves
    // the file unreadable as before.
    if (const int32_t result = transfer_blocks(rdram, ctx, pfs, transfer, start); result != PFS_OK) {
        return result;
    }
    if (transfer.flag != PFS_WRITE || written) {
        return PFS_OK;
    }
    entry.set_u8(dir_entry::status, entry.u8(dir_entry::status) | dir_entry::status_written);
    // The transfer may have ended in another bank. Without this the entry would overwrite the
    // block of the same number there.
    if (const int32_t result = select_bank_zero(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    // Writes back the whole 32-byte entry read earlier, with just the status bit added.
    return write_block(rdram, ctx, pfs, entry_block, entry_address);
}

} // namespace
} // namespace pak_file_read_write_cpp

} // namespace game::controller_pak

namespace pak_file_read_write_cpp {

using namespace game::controller_pak;
using namespace game::controller_pak::pak_file_read_write_cpp;

TRELIC_FUNC void osPfsReadWriteFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    // The flag keeps its low byte only. Offset and size stay signed so that valid_request can turn
    // down negative ones.
    const Transfer transfer{args.signed_word(1), static_cast<uint8_t>(args.word(2)), args.signed_word(3),
                            args.signed_word(4), args.word(5)};
    game::kit::return_signed(ctx, read_write_file(rdram, ctx, pfs, transfer));
}

} // namespace pak_file_read_write_cpp
