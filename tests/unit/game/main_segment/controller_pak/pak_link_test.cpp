// The pak link layer through the port's real SI handler over real pak image files:
// the CRCs against the known vectors and the PIF's own CRC, block reads and writes
// with the block cache of the pak PIF image, the protected id blocks, the status
// queries, and the Rumble Pak set-up and motor. Failed transfers are made by a
// guest thread that stands between the SI event and the waiting routine and
// damages the answers, as a faulty link would.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "emulated_ram.h"
#include "game/kit/guest_call.h"
#include "pak_test_support.h"
#include "pallix/events.h"
#include "pallix/message_queue.h"
#include "pallix/pak_data_crc.h"
#include "pallix/threads.h"

namespace pak_link_test {
namespace {

namespace pak = game::controller_pak;
namespace globals = game::controller_pak::link_globals;
using game::kit::GuestCall;
using pak_test::PakType;
using pak_test::read_bytes;
using pak_test::read_u8;

// All guest arguments live at fixed offsets of one scratch area and must not overlap. The handle
// is cleared as 104 bytes, so it ends at offset 0x168, below the pattern byte at 0x200, and four
// 4-byte records fit from 0x210 to 0x21F.
constexpr uint32_t buffer = pak_test::scratch;          // 32 bytes
constexpr uint32_t handle = pak_test::scratch + 0x100;  // OSPfs
constexpr uint32_t pattern = pak_test::scratch + 0x200; // byte
constexpr uint32_t records = pak_test::scratch + 0x210; // OSContStatus x 4

// The bytes rise by one from first, so a block that is shifted, truncated or taken from the wrong
// place cannot compare equal, as it could with a constant fill. The cast wraps past 0xFF.
std::vector<uint8_t> counting_bytes(uint8_t first) {
    std::vector<uint8_t> bytes(32);
    for (uint32_t i = 0; i < 32; ++i) {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

// The 32 bytes read land in the shared guest buffer, where the caller checks them; the return
// value is only the result code. A later write_block overwrites that buffer.
int32_t read_block(uint8_t* rdram, trelic_context* ctx, int32_t channel, uint16_t block) {
    return static_cast<int32_t>(
        GuestCall(rdram, ctx).word(pak_test::si_queue).signed_word(channel).word(block).word(buffer).call(
            __osContRamRead).v0);
}

// Copies the data into the shared buffer before the call, so an earlier read result there is lost.
// With force left at 0 the protected id blocks are skipped.
int32_t write_block(uint8_t* rdram, trelic_context* ctx, int32_t channel, uint16_t block,
                    const std::vector<uint8_t>& data, uint32_t force = 0) {
    pak_test::write_bytes(rdram, buffer, data);
    return static_cast<int32_t>(GuestCall(rdram, ctx)
                                    .word(pak_test::si_queue)
                                    .signed_word(channel)
                                    .word(block)
                                    .word(buffer)
                                    .word(force)
                                    .call(__osContRamWrite)
                                    .v0);
}

// ---- CRCs ------------------------------------------------------------------------------

TEST(PakLinkCrc, AddressCrcKnownVectors) {
    test::EmulatedRam ram;
    // The CRC is linear over XOR, so entries check each other: block 7 is block 6 plus bit 0, and
    // 0x14 ^ 0x15 = 0x01. Blocks 0x400 and 0x600 give the low address byte of the bank select and
    // motor requests further down, 0x01 and 0x1B.
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {0x000, 0x00}, {0x001, 0x15}, {0x003, 0x0A}, {0x004, 0x0B}, {0x006, 0x14}, {0x007, 0x01},
        {0x008, 0x16}, {0x400, 0x01}, {0x600, 0x1B},
        {0x801, 0x15}, // bits above the 11 address bits are ignored
    };
    for (const auto& [address, crc] : cases) {
        EXPECT_EQ(test::v0(test::call(ram.rdram(), __osContAddressCrc, {address})), crc) << "block " << address;
    }
}

TEST(PakLinkCrc, DataCrcKnownVectorsAndThePifsOwnCrc) {
    test::EmulatedRam ram;
    // Each call rewrites the same 32 guest bytes first, so no result depends on the data of the
    // call before it.
    auto crc_of = [&](const std::vector<uint8_t>& data) {
        ram.write_bytes(buffer, data);
        return test::v0(test::call(ram.rdram(), __osContDataCrc, {buffer}));
    };
    // A fill of zeros must give 0, which pins the starting value of the CRC; the other fills then
    // pin the polynomial and the bit order.
    const std::vector<std::pair<uint8_t, uint32_t>> fills = {
        {0x00, 0x00}, {0x01, 0xEB}, {0x80, 0xB8}, {0xFE, 0xE1}, {0xFF, 0x0A}};
    for (const auto& [value, crc] : fills) {
        EXPECT_EQ(crc_of(std::vector<uint8_t>(32, value)), crc) << "32 bytes of " << int(value);
    }
    EXPECT_EQ(crc_of(counting_bytes(0)), 0x33u);

    // The routine and the port's PIF, which answers with its CRC, must agree on any data.
    std::mt19937 random(20240611);
    // The fixed seed makes mt19937 produce the same 200 blocks on each run, so a mismatch can be
    // reproduced. ASSERT ends the test at the first one.
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> data(32);
        for (auto& b : data) {
            b = static_cast<uint8_t>(random());
        }
        ASSERT_EQ(crc_of(data), pallix::pak_data_crc(data.data()));
    }
}

// ---- block reads and writes ------------------------------------------------------------------

TEST(PakLinkBlocks, WriteThenReadBackThroughTheImageAndTheBlockCache) {
    pak_test::PakSetup setup;
    setup.connected = {true, false, true, false};
    setup.paks = {PakType::ControllerPak, PakType::None, PakType::ControllerPak, PakType::None};
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        pak_test::write_u32(rdram, globals::last_channel, 0x7FFFFFFF); // no channel: the first block is built whole

        SCENARIO_CHECK_EQ(write_block(rdram, ctx, 0, 0x10, counting_bytes(0x20)), 0);
        SCENARIO_CHECK(pak_test::image_block(0, 0x10) == counting_bytes(0x20));
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), 3);
        const uint32_t crc_0x10 = GuestCall(rdram, ctx).word(0x10).call(__osContAddressCrc).v0;
        // A write request sends 35 bytes (command 3, two address bytes, 32 data bytes) and expects
        // 1 back, the CRC. The address holds the block number shifted left by 5 with the CRC in
        // the low five bits: 0x10 << 5 = 0x0200, so the high byte is 0x02 and the low byte is the
        // CRC alone.
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram, 6) ==
                       (std::vector<uint8_t>{0xFF, 35, 1, 3, 0x02, static_cast<uint8_t>(crc_0x10)}));
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram + 6, 32) == counting_bytes(0x20));

        // Writing a different block in between makes sure the following read of 0x10 cannot pass
        // on data left over from the last transfer. It also changes the command from write to
        // read, which forces a rebuild of the cached block.
        SCENARIO_CHECK_EQ(write_block(rdram, ctx, 0, 0x11, counting_bytes(0x40)), 0);
        SCENARIO_CHECK_EQ(read_block(rdram, ctx, 0, 0x10), 0);
        SCENARIO_CHECK(read_bytes(rdram, buffer, 32) == counting_bytes(0x20));
        // A read request sends only 3 bytes (command 2 and the address) and expects 33, the data
        // and its CRC. Both kinds of block therefore put data at offset 6, the CRC at 38 and the
        // end mark 0xFE at 39.
        const std::vector<uint8_t> read_head = read_bytes(rdram, globals::pif_ram, 6);
        SCENARIO_CHECK_EQ(read_head[0], 0xFF);
        SCENARIO_CHECK_EQ(read_head[1], 3);
        SCENARIO_CHECK_EQ(read_head[2], 33);
        SCENARIO_CHECK_EQ(read_head[3], 2);
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::pif_ram + 39), 0xFE);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, globals::pif_ram_status), 1u);
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), 2);

        // A second read on the same channel keeps the block: only the address bytes change.
        const std::vector<uint8_t> before = read_bytes(rdram, globals::pif_ram, 64);
        // The value 7 is a marker. Building the block sets this word to 1, so finding 7 after the
        // next read proves that the block was reused.
        pak_test::write_u32(rdram, globals::pif_ram_status, 7);
        SCENARIO_CHECK_EQ(read_block(rdram, ctx, 0, 0x11), 0);
        SCENARIO_CHECK(read_bytes(rdram, buffer, 32) == counting_bytes(0x40));
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, globals::pif_ram_status), 7u); // not rebuilt
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::pif_ram + 4), 0x11 >> 3);
        const uint32_t crc_0x11 = GuestCall(rdram, ctx).word(0x11).call(__osContAddressCrc).v0;
        // The low address byte shares its bits: 0x11 << 5 = 0x220, whose low byte is 0x20, and the
        // CRC fills the five bits below.
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::pif_ram + 5), ((0x11 << 5) & 0xFF) | crc_0x11);
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram, 4) == std::vector<uint8_t>(before.begin(), before.begin() + 4));

        // Another channel rebuilds it behind two skip bytes, and the answer is taken there.
        pak_test::put_image_block(2, 0x08, counting_bytes(0x90));
        SCENARIO_CHECK_EQ(read_block(rdram, ctx, 2, 0x08), 0);
        SCENARIO_CHECK(read_bytes(rdram, buffer, 32) == counting_bytes(0x90));
        // A zero byte skips one channel, so channel 2's block starts at offset 2 and everything in
        // it moves by two. Its address bytes follow at 6: block 8 gives 8 >> 3 = 0x01, and the low
        // byte is the CRC 0x16 alone.
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram, 6) == (std::vector<uint8_t>{0, 0, 0xFF, 3, 33, 2}));
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram + 6, 2) == (std::vector<uint8_t>{0x01, 0x16}));
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::pif_ram + 2 + 39), 0xFE);
        // Both the channel and the command decide whether a block can be reused, so last_channel
        // must follow each rebuild; a stale value would send the next request to the wrong
        // channel.
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, globals::last_channel), 2u);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, globals::pif_ram_status), 1u);

        // What was written reaches the image file.
        qev::flush_controller_paks();
        const std::vector<uint8_t> file = pak_test::image_on_disk(0);
        SCENARIO_CHECK_EQ(file.size(), 32768u);
        if (file.size() == 32768u) {
            // Block 0x10 lies at byte 0x10 * 32 = 0x200 of the file. The size test around this
            // line keeps the iterators inside the vector when the file is short, because the check
            // above only records the failure if it does not stop the scenario.
            SCENARIO_CHECK(std::vector<uint8_t>(file.begin() + 0x200, file.begin() + 0x220) == counting_bytes(0x20));
        }
    });
}

TEST(PakLinkBlocks, IdBlocksAreWrittenOnlyWhenForced) {
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        const std::vector<uint8_t> id_before = pak_test::image_block(0, 3);
        // 0x77 is no command used here, so it survives only if no request is built. The calls
        // below still return 0: a skipped write to an id block counts as success, and the caller
        // is not told.
        pak_test::write_u8(rdram, globals::last_command, 0x77);
        for (uint16_t block : {1, 3, 6}) {
            SCENARIO_CHECK_EQ(write_block(rdram, ctx, 0, block, std::vector<uint8_t>(32, 0xA5)), 0);
        }
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), 0x77); // nothing was sent
        SCENARIO_CHECK(pak_test::image_block(0, 3) == id_before);

        SCENARIO_CHECK_EQ(write_block(rdram, ctx, 0, 3, std::vector<uint8_t>(32, 0xA5), 1), 0);
        SCENARIO_CHECK(pak_test::image_block(0, 3) == std::vector<uint8_t>(32, 0xA5));
        // Blocks 0 and 7 border the protected range and take an unforced write, which rules out a
        // check that is one block too wide at either end.
        for (uint16_t block : {0, 7}) {
            SCENARIO_CHECK_EQ(write_block(rdram, ctx, 0, block, std::vector<uint8_t>(32, 0x3C)), 0);
            SCENARIO_CHECK(pak_test::image_block(0, block) == std::vector<uint8_t>(32, 0x3C));
        }
    });
}

TEST(PakLinkBlocks, ChannelErrorsGiveNoPackWithoutTouchingTheBuffer) {
    pak_test::PakSetup setup;
    setup.connected = {true, true, false, false};
    setup.paks = {PakType::ControllerPak, PakType::None, PakType::None, PakType::None};
    setup.images[0] = std::vector<uint8_t>(1000, 0x11); // an image file of the wrong size is never used
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        // The three channels fail for different reasons: 0 has a pak whose image is unusable, 1
        // has a controller without a pak, and 2 has no controller. The caller sees the same code
        // for all of them.
        for (int32_t channel : {0, 1, 2}) {
            pak_test::fill(rdram, buffer, 32, 0xC3);
            SCENARIO_CHECK_EQ(read_block(rdram, ctx, channel, 0x20), pak::PFS_ERR_NOPACK);
            SCENARIO_CHECK(read_bytes(rdram, buffer, 32) == std::vector<uint8_t>(32, 0xC3));
            SCENARIO_CHECK_EQ(write_block(rdram, ctx, channel, 0x20, std::vector<uint8_t>(32, 1)), pak::PFS_ERR_NOPACK);
        }
        SCENARIO_CHECK(pak_test::image_on_disk(0) == std::vector<uint8_t>(1000, 0x11));
        // A channel the image has no room for is refused before anything is built.
        pak_test::write_u8(rdram, globals::last_command, 0x77);
        // A block needs 40 bytes from its channel's offset, so one for channel 40 would run from
        // byte 40 to byte 79 of a 64-byte image.
        SCENARIO_CHECK_EQ(read_block(rdram, ctx, 40, 0x20), pak::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), 0x77);
    });
}

// ---- failed transfers: a guest thread between the SI event and the waiting routine ----------

constexpr uint32_t tap_queue = threads_test::queue_address(5);
constexpr uint32_t tap_messages = threads_test::messages_address(5);

// State shared by the scenario, which sets the damage and reads the count, and the tap thread,
// which applies the one and raises the other. Nothing here resets events, so the exact counts need
// a scenario that starts from zero.
struct Tap {
    int events = 0;
    /// Damage applied to the pak PIF image after each SI event.
    std::function<void(uint8_t* rdram)> damage;
};

Tap& tap() {
    // The object is never deleted, so it stays valid for the endless tap thread even while other
    // statics are being destroyed.
    static Tap* current = new Tap;
    return *current;
}

void tap_entry(uint8_t* rdram, trelic_context*) {
    for (;;) {
        pallix::receive_message(rdram, tap_queue, 0, pallix::OS_MESG_BLOCK);
        ++tap().events;
        // The damage has to be done before the message is passed on: the routine under test reads
        // the image as soon as it receives the message. The forward also has to happen for each
        // event, or that routine would wait forever.
        if (tap().damage) {
            tap().damage(rdram);
        }
        pallix::send_message(rdram, pak_test::si_queue, 0, pallix::OS_MESG_BLOCK);
    }
}

/// Routes the SI event through the tap thread, which outranks the caller.
void start_tap(uint8_t* rdram) {
    // The queue must exist before the SI event is pointed at it. Once the event is rerouted,
    // si_queue receives its messages only through the tap, so the thread has to be started before
    // any transfer.
    pallix::create_message_queue(rdram, tap_queue, tap_messages, 4);
    pallix::set_event_message(rdram, pallix::event_si, tap_queue, 0);
    trelic::overlays::add_loaded_function(threads_test::function_address(2), tap_entry);
    pallix::create_thread(rdram, threads_test::thread_address(2), 2, threads_test::function_address(2), 0,
                          threads_test::stack_top(2), 20);
    pallix::start_thread(rdram, threads_test::thread_address(2));
}

// Offset 3 holds the command only when the block starts at offset 0, so these predicates recognise
// requests for channel 0 alone; for other channels the first byte is a skip byte, not 0xFF.
bool holds_read_block(uint8_t* rdram) { return read_u8(rdram, globals::pif_ram + 3) == 2 && read_u8(rdram, globals::pif_ram) == 0xFF; }
bool holds_write_block(uint8_t* rdram) { return read_u8(rdram, globals::pif_ram + 3) == 3 && read_u8(rdram, globals::pif_ram) == 0xFF; }
// A one-channel status request has no leading 0xFF, so its send count of 1 is the first byte, its
// command 0 sits at offset 2, and the three answer bytes follow at 3 to 5.
bool holds_status_request(uint8_t* rdram) {
    return read_u8(rdram, globals::pif_ram) == 1 && read_u8(rdram, globals::pif_ram + 2) == 0;
}

struct FailedTransferCase {
    bool write;
    int status_answer; // the pak's status byte in the status query, -1 as the pak gives it
    int32_t code;
    int events;        // SI events: 2 per status query, 1 per block transfer
};

void failed_transfer(uint8_t* rdram, trelic_context* ctx, const FailedTransferCase& c) {
    start_tap(rdram);
    tap().damage = [c](uint8_t* rdram) {
        if (c.write ? holds_write_block(rdram) : holds_read_block(rdram)) {
            // Offset 38 is the CRC answer in both layouts. XOR with a nonzero value always changes
            // the byte, so a correct answer can never stay correct.
            pak_test::byte(rdram, globals::pif_ram + 38) ^= 0x5A; // a corrupted CRC answer
        } else if (holds_status_request(rdram) && c.status_answer >= 0) {
            // Offset 5 is the last of the three answer bytes, the pak status. The controller type
            // at 3 and 4 is left as the port answered it.
            pak_test::write_u8(rdram, globals::pif_ram + 5, static_cast<uint8_t>(c.status_answer));
        }
    };
    pak_test::put_image_block(0, 0x30, counting_bytes(0x60));
    pak_test::fill(rdram, buffer, 32, 0xC3);
    // Bank 0 is a valid cache entry, so finding the invalid mark afterwards shows that the failed
    // transfer dropped the cached inode page.
    pak_test::write_u8(rdram, globals::inode_cache_bank, 0);
    const int32_t code = c.write ? write_block(rdram, ctx, 0, 0x31, counting_bytes(0x10)) : read_block(rdram, ctx, 0, 0x30);
    SCENARIO_CHECK_EQ(code, c.code);
    SCENARIO_CHECK_EQ(tap().events, c.events);
    SCENARIO_CHECK_EQ(read_u8(rdram, globals::inode_cache_bank), pak::INODE_CACHE_INVALID_BANK);
    // The status query reuses the same PIF image, so last_command has to name it. Otherwise the
    // next block transfer would take the image for its own block and patch only the address bytes.
    SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), pak::CONT_CMD_REQUEST_STATUS);
    // A failed read must not deliver its data. For writes the buffer holds the outgoing bytes, so
    // the 0xC3 fill is gone and there is nothing to compare.
    if (!c.write) {
        SCENARIO_CHECK(read_bytes(rdram, buffer, 32) == std::vector<uint8_t>(32, 0xC3));
    }
}

TEST(PakLinkFailedTransfers, CrcMismatchAsksTheStatusAndRetriesOnlyTheFetch) {
    // send + fetch + status (2), then three more fetches each with a status query: 4 fetches in all.
    const std::vector<FailedTransferCase> cases = {
        {false, -1, pak::PFS_ERR_CONTRFAIL, 1 + 4 * 3},
        {true, -1, pak::PFS_ERR_CONTRFAIL, 1 + 4 * 3},
        {false, 0x03, pak::PFS_ERR_NEW_PACK, 1 + 3},
        {false, 0x00, pak::PFS_ERR_NOPACK, 1 + 3},
        {true, 0x05, pak::PFS_ERR_CONTRFAIL, 1 + 4 * 3},
    };
    // A status that reports a changed pak (0x03) or none (0x00) ends the loop after the first
    // query: 1 send + 1 fetch + 2 = 4 events. With 0x05, or the pak's own healthy answer, the
    // fetch is repeated until four have failed: 1 + 4 * 3 = 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.write ? "write" : "read") << " status " << c.status_answer);
        RUN_PAK_SCENARIO(pak_test::PakSetup{}, [c](uint8_t* rdram, trelic_context* ctx) { failed_transfer(rdram, ctx, c); });
    }
}

// ---- status queries ----------------------------------------------------------------------------

TEST(PakLinkStatus, OneChannelQueryTellsPresentMissingAndUnconnected) {
    pak_test::PakSetup setup;
    setup.connected = {true, true, false, false};
    setup.paks = {PakType::ControllerPak, PakType::None, PakType::None, PakType::None};
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        auto status = [&](int32_t channel) {
            return static_cast<int32_t>(
                GuestCall(rdram, ctx).word(pak_test::si_queue).signed_word(channel).call(__osPfsGetStatus).v0);
        };
        SCENARIO_CHECK_EQ(status(0), pak::PFS_OK);
        SCENARIO_CHECK_EQ(status(1), pak::PFS_ERR_NOPACK); // controller without a pak
        SCENARIO_CHECK_EQ(status(2), pak::PFS_ERR_NOPACK); // no controller: rx 0x83
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram, 9) ==
                       (std::vector<uint8_t>{0, 0, 1, 0x83, 0, 0xFF, 0xFF, 0xFF, 0xFE}));

        // The decoder: errno from the rx byte's top bits; a failed channel keeps type and status.
        pak_test::write_bytes(rdram, records, {0x12, 0x34, 0x56, 0x00});
        GuestCall(rdram, ctx).word(2).word(records).call(__osPfsGetOneChannelData);
        SCENARIO_CHECK(read_bytes(rdram, records, 4) == (std::vector<uint8_t>{0x12, 0x34, 0x56, 8}));
        // The type arrives low byte first: 0x05, 0x00 on the wire becomes 0x0005, stored
        // big-endian as 00 05 in the record. An rx byte of 3 has no error bits, so errno becomes
        // 0.
        pak_test::write_bytes(rdram, globals::pif_ram, {0x01, 0x03, 0x00, 0x05, 0x00, 0x03});
        GuestCall(rdram, ctx).word(0).word(records).call(__osPfsGetOneChannelData);
        SCENARIO_CHECK(read_bytes(rdram, records, 4) == (std::vector<uint8_t>{0x00, 0x05, 0x03, 0}));
    });
}

TEST(PakLinkStatus, IsPlugSetsTheBitsOfChannelsWithAPak) {
    pak_test::PakSetup setup;
    setup.connected = {true, true, true, true};
    setup.paks = {PakType::None, PakType::None, PakType::ControllerPak, PakType::None};
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        // Starting from all ones shows that the pattern is replaced and not merged; only channel 2
        // has a pak, and 1 << 2 = 0x04.
        pak_test::write_u8(rdram, pattern, 0xFF);
        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(pak_test::si_queue).word(pattern).call(osPfsIsPlug).v0, 0u);
        SCENARIO_CHECK_EQ(read_u8(rdram, pattern), 0x04);
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), pak::CONT_CMD_REQUEST_STATUS);
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::pif_ram + 32), 0xFE);

        // The decoder: a pattern bit and a record for each channel that answered.
        GuestCall(rdram, ctx).word(pattern).word(records).call(__osPfsGetInitData);
        // All four controllers answered, so all four bits are set here, pak or not. Whether a pak
        // is present shows only in each record's status byte: 1 for channel 2 at offset 8, 0 for
        // channel 1 at offset 4.
        SCENARIO_CHECK_EQ(read_u8(rdram, pattern), 0x0F);
        SCENARIO_CHECK(read_bytes(rdram, records + 8, 4) == (std::vector<uint8_t>{0x00, 0x05, 0x01, 0}));
        SCENARIO_CHECK(read_bytes(rdram, records + 4, 4) == (std::vector<uint8_t>{0x00, 0x05, 0x00, 0}));
    });
}

TEST(PakLinkStatus, AllChannelRequestLayout) {
    test::EmulatedRam ram;
    ram.write_u8(globals::max_controllers, 4);
    test::call(ram.rdram(), __osPfsRequestData, {0x00});
    std::vector<uint8_t> expected;
    // Each channel takes 8 bytes: a filler, send 1, receive 3, command 0, three bytes to be
    // replaced by the answer, and a filler. Four channels fill 32 bytes, which puts the end mark
    // at offset 32.
    for (int c = 0; c < 4; ++c) {
        expected.insert(expected.end(), {0xFF, 1, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    }
    expected.push_back(0xFE);
    EXPECT_EQ(ram.read_bytes(globals::pif_ram, 33), expected);
    EXPECT_EQ(ram.read_u32(globals::pif_ram_status), 1u);

    // A controller count beyond the four channels never writes past the image.
    ram.write_u8(globals::max_controllers, 9);
    ram.fill(globals::pif_ram + 64, 16, 0xAB);
    test::call(ram.rdram(), __osPfsRequestData, {0x01});
    EXPECT_EQ(ram.read_u8(globals::pif_ram + 32), 0xFE);
    EXPECT_EQ(ram.read_bytes(globals::pif_ram + 64, 16), std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(ram.read_u8(globals::last_command), 1);
}

// ---- Rumble Pak ------------------------------------------------------------------------------------

TEST(PakLinkMotor, MotorBlockLayout) {
    test::EmulatedRam ram;
    const uint32_t image = 0x80050000u;
    ram.fill(image, 64, 0x99);
    test::call(ram.rdram(), __osMakeMotorData, {3, image});
    // Three skip bytes lead to channel 3, then comes a write request for block 0x600: 0x600 >> 3 =
    // 0xC0, and the low byte holds only the CRC 0x1B.
    EXPECT_EQ(ram.read_bytes(image, 9), (std::vector<uint8_t>{0, 0, 0, 0xFF, 35, 1, 3, 0xC0, 0x1B}));
    // Header and address end at 3 + 6 = 9; the 32 data bytes and the CRC slot that follow keep the
    // old contents. The switch has to fill in the data before each send.
    EXPECT_EQ(ram.read_bytes(image + 9, 33), std::vector<uint8_t>(33, 0x99)); // data and CRC left unset
    EXPECT_EQ(ram.read_u8(image + 3 + 39), 0xFE);
}

TEST(PakLinkMotor, RumblePakSetUpAndMotorSwitch) {
    pak_test::PakSetup setup;
    setup.connected = {true, true, false, false};
    setup.paks = {PakType::None, PakType::RumblePak, PakType::None, PakType::None};
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        auto motor = [&](uint32_t on) {
            return static_cast<int32_t>(GuestCall(rdram, ctx).word(handle).word(on).call(__osMotorAccess).v0);
        };
        pak_test::fill(rdram, handle, 104, 0);
        SCENARIO_CHECK_EQ(motor(1), pak::PFS_ERR_INVALID); // not set up: nothing sent
        // The refusal has to come before any request is built, since a handle without the motor
        // status holds no valid queue or prepared image.
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), 0);

        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(pak_test::si_queue).word(handle).word(1).call(osMotorInit).v0, 0u);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, handle + pak::pfs::status), 8u);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, handle + pak::pfs::queue), pak_test::si_queue);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, handle + pak::pfs::channel), 1u);
        SCENARIO_CHECK_EQ(read_u8(rdram, handle + pak::pfs::activebank), 0x80);
        // Each channel has its own 64-byte motor image, so channel 1 starts 64 bytes in.
        // osMotorInit prepares it once, and each switch then changes only the data.
        const uint32_t image = globals::motor_data + 64;
        SCENARIO_CHECK(read_bytes(rdram, image, 7) == (std::vector<uint8_t>{0, 0xFF, 35, 1, 3, 0xC0, 0x1B}));

        SCENARIO_CHECK_EQ(motor(1), pak::PFS_OK);
        // The on/off value is repeated over all 32 data bytes. They start at 1 + 6, after channel
        // 1's skip byte and the six bytes of header and address.
        SCENARIO_CHECK(read_bytes(rdram, image + 1 + 6, 32) == std::vector<uint8_t>(32, 1));
        SCENARIO_CHECK_EQ(read_u8(rdram, image + 1 + 38), pak::MOTOR_ON_CRC);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, image + 60), 1u);
        SCENARIO_CHECK_EQ(read_u8(rdram, globals::last_command), pak::CONT_CMD_MOTOR);
        SCENARIO_CHECK_EQ(motor(0), pak::PFS_OK);
        SCENARIO_CHECK_EQ(read_u8(rdram, image + 1 + 38), pak::MOTOR_OFF_CRC);

        // A pak that answers the motor write with another CRC failed the transfer.
        SCENARIO_CHECK_EQ(motor(2), pak::PFS_ERR_CONTRFAIL);
    });
}

TEST(PakLinkMotor, MotorSwitchOnAnUnpluggedControllerGivesTheChannelErrorBits) {
    pak_test::PakSetup setup;
    setup.connected = {true, false, false, false};
    setup.paks = {PakType::RumblePak, PakType::None, PakType::None, PakType::None};
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        pak_test::fill(rdram, handle, 104, 0);
        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(pak_test::si_queue).word(handle).word(0).call(osMotorInit).v0, 0u);
        // The same handle, moved to a channel with no controller (its image prepared by hand).
        GuestCall(rdram, ctx).word(1).word(globals::motor_data + 64).call(__osMakeMotorData);
        pak_test::write_u32(rdram, handle + pak::pfs::channel, 1);
        // Here the error bits come back as they stand in the rx byte, 0x83 & 0xC0 = 0x80, not
        // shifted down to 8 as in the status records. Callers cannot compare this value with the
        // PFS error codes.
        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(handle).word(1).call(__osMotorAccess).v0, 0x80u);
    });
}

TEST(PakLinkMotor, ControllerPakKeepsTheProbeByteAndIsNotARumblePak) {
    // With the port's Rumble Pak emulation off, the probe block echoes what was written.
    ::setenv("QEV_NO_RUMBLE_PAK", "1", 1);
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        pak_test::fill(rdram, handle, 104, 0);
        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(pak_test::si_queue).word(handle).word(0).call(osMotorInit).v0,
                          static_cast<uint32_t>(pak::PFS_ERR_DEVICE));
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, handle + pak::pfs::status), 0u);
        // 0xFE is the bank of the first probe. Because the pak echoed it, detection stopped there,
        // before bank 0x80 was tried, and the handle's status was never set.
        SCENARIO_CHECK_EQ(read_u8(rdram, handle + pak::pfs::activebank), 0xFE);
    });
    ::unsetenv("QEV_NO_RUMBLE_PAK");
}

TEST(PakLinkMotor, SelectBankSetsActiveBankOnlyOnSuccess) {
    pak_test::PakSetup setup;
    setup.connected = {true, true, false, false};
    RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
        pak_test::fill(rdram, handle, 104, 0);
        pak_test::write_u32(rdram, handle + pak::pfs::queue, pak_test::si_queue);
        // 9 is a marker that differs from the bank selected below, so the 0 found afterwards must
        // come from the successful call.
        pak_test::write_u8(rdram, handle + pak::pfs::activebank, 9);
        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(handle).word(0).call(__osPfsSelectBank).v0, 0u);
        SCENARIO_CHECK_EQ(read_u8(rdram, handle + pak::pfs::activebank), 0);
        // Selecting a bank is a block write to 0x400: 0x400 >> 3 = 0x80 with the CRC 0x01 in the
        // low byte, and the bank number repeated in all 32 data bytes.
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram + 4, 2) == (std::vector<uint8_t>{0x80, 0x01}));
        SCENARIO_CHECK(read_bytes(rdram, globals::pif_ram + 6, 32) == std::vector<uint8_t>(32, 0));

        pak_test::write_u32(rdram, handle + pak::pfs::channel, 1); // a controller without a pak
        SCENARIO_CHECK_EQ(GuestCall(rdram, ctx).word(handle).word(3).call(__osPfsSelectBank).v0,
                          static_cast<uint32_t>(pak::PFS_ERR_NOPACK));
        // The failed request was for bank 3, yet the handle still says 0. The field must name the
        // bank the pak is really on, or later calls would skip a switch they need.
        SCENARIO_CHECK_EQ(read_u8(rdram, handle + pak::pfs::activebank), 0);
    });
}

} // namespace

namespace {

TEST(PakLinkStatus, ControllerReadRequestLayout) {
    test::EmulatedRam ram;
    const uint32_t request = game::controller_pak::link_globals::read_request;
    ram.fill(request, 64, 0x99);
    ram.write_u8(game::controller_pak::link_globals::max_controllers, 2);
    test::call(ram.rdram(), osContBuildReadRequest, {});
    // The request area was filled with 0x99, so the zeros expected between the end mark and the
    // status word show that the builder clears all 64 bytes first.
    std::vector<uint8_t> expected(64, 0);
    const std::vector<uint8_t> block = {0xFF, 1, 4, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(block.begin(), block.end(), expected.begin());
    std::copy(block.begin(), block.end(), expected.begin() + 8);
    // Two controllers take 8 bytes each, so the end mark falls at 16; unlike the status request,
    // each block asks for 4 answer bytes with command 1.
    expected[16] = 0xFE;
    expected[63] = 1; // the status word at 60, big-endian
    EXPECT_EQ(ram.read_bytes(request, 64), expected);
}

} // namespace

} // namespace pak_link_test
