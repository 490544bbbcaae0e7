// Framebuffers tracked by address: their growth within a frame, the choice among
// overlapping ones, change detection by hashing RDRAM, RAM snapshots, tile-copy ids
// per tile, and the byte order of transfers between RDRAM and the GPU.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_manager_byte_order.h"

namespace framebuffer_manager_test {
namespace {

using Vexo::Framebuffer;
using Vexo::FramebufferManager;

// Checks the framebuffer bookkeeping and the byte copies on plain memory, with no GPU work.
// FramebufferManager::get creates or updates the entry for an address, and resetFrameTracking
// starts a new frame. storeRAMHashes then records the contents of the framebuffers got since that
// reset, and findChangedFramebuffers compares memory with the recorded hashes, so the calls must
// come in that order. Snapshots keep the word layout of the emulated RDRAM, and the copy functions
// turn it into console byte order.
constexpr uint32_t RDRAMSize = Vexo::FramebufferRDRAMSize;

// An emulated RDRAM: each 32-bit word a host-order integer, so console byte A lies at A ^ 3.
struct RDRAM {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(RDRAMSize);
    // Flipping the low two address bits reverses the bytes within a word: console byte 0x1000 is
    // stored at 0x1003 and 0x1002 at 0x1001. The size is a multiple of 4, so an address inside
    // RDRAM stays inside.
    void write(uint32_t address, uint8_t value) { bytes[address ^ 3] = value; }
    uint8_t read(uint32_t address) const { return bytes[address ^ 3]; }
};

TEST(FramebufferManager, AFramebufferGrowsWithinAFrameAndShrinksAfterATrackingReset) {
    FramebufferManager manager;
    Framebuffer& framebuffer = manager.get(0x100000, 2, 320, 240);
    // Size code 2 means two bytes a pixel, so a row of 320 pixels takes 640 bytes.
    EXPECT_EQ(framebuffer.addressEnd, 0x100000u + 640u * 240u);
    framebuffer.uploadedRows = 100;

    // A smaller height in the same frame changes nothing: the height stays at its largest value,
    // 240, and the uploaded rows still count.
    manager.get(0x100000, 2, 320, 120);
    EXPECT_EQ(framebuffer.height, 240u);
    EXPECT_EQ(framebuffer.widthChanged, 0);
    EXPECT_EQ(framebuffer.uploadedRows, 100u);

    manager.resetFrameTracking();
    manager.get(0x100000, 2, 320, 120);
    EXPECT_EQ(framebuffer.height, 120u);

    // A new width restarts the height even within a frame, so it falls from 120 to 60. It also
    // clears uploadedRows, since those rows had another length.
    manager.get(0x100000, 2, 640, 60);
    EXPECT_EQ(framebuffer.height, 60u);
    EXPECT_EQ(framebuffer.widthChanged, 1);
    EXPECT_EQ(framebuffer.sizChanged, 0);
    EXPECT_EQ(framebuffer.uploadedRows, 0u);
    EXPECT_EQ(framebuffer.addressEnd, 0x100000u + 1280u * 60u);
    framebuffer.resetChangeFlags();
    EXPECT_EQ(framebuffer.widthChanged, 0);

    // Rows of odd 4-bit width round down; an extent from a display list never wraps.
    EXPECT_EQ(manager.get(0x200000, 0, 5, 1).imageRowBytes(5), 2u);
    // At four bytes a pixel the extent is 65535 * 4 * 65535, about 17 * 10^9, which does not fit
    // in 32 bits, so the end stops at the largest value.
    EXPECT_EQ(manager.get(0x7FFF00, 3, 65535, 65535).addressEnd, 0xFFFFFFFFu);
}

TEST(FramebufferManager, TheMostRecentlyDrawnOverlapWinsAndTiesGoToTheLaterOne) {
    FramebufferManager manager;
    Framebuffer& low = manager.get(0x100000, 2, 320, 240);
    Framebuffer& high = manager.get(0x110000, 2, 320, 240);
    manager.get(0x300000, 2, 320, 240);
    // low covers 0x100000 to 0x125800 and high 0x110000 to 0x135800, so both hold the range.
    // Neither has been drawn, so their timestamps are equal and the later one wins.
    EXPECT_EQ(manager.findMostRecentOverlap(0x110000, 0x110010), &high);
    EXPECT_EQ(manager.findMostRecentOverlap(0x200000, 0x200010), nullptr);

    low.modifiedTimestamp = manager.nextTimestamp();
    EXPECT_EQ(low.modifiedTimestamp, 1u);
    EXPECT_EQ(manager.findMostRecentOverlap(0x110000, 0x110010), &low);
    high.modifiedTimestamp = low.modifiedTimestamp;
    EXPECT_EQ(manager.findMostRecentOverlap(0x110000, 0x110010), &high);

    // The range reaches 16 bytes into high. low lies in it too but is the framebuffer passed in,
    // so it is not marked as overlapped by itself.
    manager.markOverlapped(low, 0x100000, 0x110010);
    EXPECT_EQ(low.overlapped, 0);
    EXPECT_EQ(high.overlapped, 1);
    EXPECT_EQ(manager.find(0x300000)->overlapped, 0);
}

TEST(FramebufferManager, DitherModeOfMostDrawCalls) {
    Framebuffer framebuffer;
    EXPECT_EQ(framebuffer.dominantDitherMode(), 0u);
    framebuffer.addDitherModeCounts({1, 4, 0, 4});
    framebuffer.addDitherModeCounts({0, 0, 2, 0});
    // The sums are {1, 4, 2, 4}: modes 1 and 3 tie at 4 and the lower one is chosen. Three more
    // calls bring mode 2 to 5.
    EXPECT_EQ(framebuffer.dominantDitherMode(), 1u); // the first of equals
    framebuffer.addDitherModeCounts({0, 0, 3, 0});
    EXPECT_EQ(framebuffer.dominantDitherMode(), 2u);
}

TEST(FramebufferManager, CPUChangesAreFoundByHashOnceEach) {
    RDRAM rdram;
    FramebufferManager manager;
    Framebuffer& used = manager.get(0x100000, 2, 320, 240);
    used.hashedBytes = 640 * 240;
    Framebuffer& unused = manager.get(0x200000, 2, 320, 240);
    unused.hashedBytes = 640 * 240;
    // After this reset only 0x100000 and 0x400000 are got again, so 0x200000 counts as unused in
    // the frame although it has bytes to hash.
    manager.resetFrameTracking();
    manager.get(0x100000, 2, 320, 240);
    manager.get(0x400000, 2, 320, 240); // never drawn: nothing hashed
    manager.storeRAMHashes(rdram.bytes.data());
    const uint64_t unusedHash = unused.ramHash;

    std::vector<Framebuffer*> changed;
    // The last argument says whether the new hash is stored. With true a change is reported once;
    // with false it is found again by the next call.
    manager.findChangedFramebuffers(rdram.bytes.data(), changed, true);
    // Only the framebuffer used in the frame had its hash stored.
    EXPECT_EQ(changed, std::vector<Framebuffer*>{&unused});
    EXPECT_NE(unused.ramHash, unusedHash);

    // The last byte that the hash covers, at offset 153599. The write after it lies one byte
    // further on and belongs to no framebuffer.
    rdram.write(0x100000 + 640 * 240 - 1, 0x5A);
    rdram.write(0x100000 + 640 * 240, 0x5A); // past its bytes
    manager.findChangedFramebuffers(rdram.bytes.data(), changed, false);
    EXPECT_EQ(changed, std::vector<Framebuffer*>{&used});
    manager.findChangedFramebuffers(rdram.bytes.data(), changed, true);
    EXPECT_EQ(changed, std::vector<Framebuffer*>{&used});
    manager.findChangedFramebuffers(rdram.bytes.data(), changed, true);
    EXPECT_TRUE(changed.empty());

    // 0x123456 lies inside the framebuffer at 0x100000 but is not its start, so nothing is
    // discarded for it: three framebuffers less one leaves 2.
    manager.discardFramebuffers({0x200000, 0x123456});
    EXPECT_EQ(manager.find(0x200000), nullptr);
    EXPECT_EQ(manager.size(), 2u);
}

TEST(FramebufferManager, AFramebufferAtTheEndOfRDRAMIsHashedAndSnapshottedOnlyInsideIt) {
    RDRAM rdram;
    FramebufferManager manager;
    // Only 64 bytes of the first row are inside RDRAM. A row takes 131070 bytes, so hashing and
    // snapshots have to cut the extent at the end of memory.
    Framebuffer& framebuffer = manager.get(RDRAMSize - 64, 2, 65535, 1000);
    framebuffer.hashedBytes = framebuffer.addressEnd - framebuffer.addressStart;
    manager.storeRAMHashes(rdram.bytes.data());
    rdram.write(RDRAMSize - 1, 1);
    std::vector<Framebuffer*> changed;
    manager.findChangedFramebuffers(rdram.bytes.data(), changed, true);
    EXPECT_EQ(changed.size(), 1u);

    // Transfers move only the rows that start inside RDRAM.
    EXPECT_EQ(framebuffer.rowsInRDRAM(0, 1000), 1u);
    EXPECT_EQ(framebuffer.rowsInRDRAM(1, 1000), 0u);
    Framebuffer& tall = manager.get(0x100000, 2, 320, 65535);
    // 7 MiB holds 11468.8 rows of 640 bytes. The last row starts inside and ends outside, and it
    // is counted.
    EXPECT_EQ(tall.rowsInRDRAM(0, 65535), 11469u); // (7 MiB + 639) / 640
    EXPECT_EQ(tall.rowsInRDRAM(11000, 100), 100u);
    // Leaves a single framebuffer, so the one entry expected below must be the one at the end of
    // RDRAM.
    manager.discardFramebuffers({0x100000});

    Vexo::RAMSnapshotStore store;
    manager.snapshotRAM(store, rdram.bytes.data(), 0);
    ASSERT_EQ(store.entries.size(), 1u);
    EXPECT_EQ(store.entries[0].length, 64u);
    // Snapshots are not turned into console order: the last console byte, 63, is found at 63 ^ 3 =
    // 60.
    EXPECT_EQ(store.data(store.entries[0])[63 ^ 3], 1);
}

TEST(FramebufferManager, APairSeesTheNewestSnapshotTakenAtOrBeforeIt) {
    Vexo::RAMSnapshotStore store;
    const uint8_t first[4] = {1, 2, 3, 4};
    const uint8_t second[6] = {5, 6, 7, 8, 9, 10};
    store.store(0, 0x100000, first, sizeof(first));
    store.store(0, 0x200000, first, sizeof(first));
    store.store(2, 0x100000, second, sizeof(second));
    // Entries are packed without padding: 4 + 4 + 6 = 14 bytes.
    EXPECT_EQ(store.usedBytes, 14u);
    EXPECT_GE(store.bytes.size(), 14u);

    // Snapshots of this address exist for pairs 0 and 2. Pair 1 falls back to the one of pair 0,
    // and pair 9 to the one of pair 2; the lengths 4 and 6 tell them apart.
    for (const auto& [pair, length] : {std::pair{0u, 4u}, {1u, 4u}, {2u, 6u}, {9u, 6u}}) {
        const auto entry = store.find(pair, 0x100000);
        ASSERT_TRUE(entry.has_value()) << pair;
        EXPECT_EQ(entry->length, length) << pair;
        EXPECT_EQ(store.data(*entry)[0], length == 4 ? 1 : 5) << pair;
    }
    EXPECT_FALSE(store.find(0, 0x300000).has_value());

    const size_t capacity = store.bytes.size();
    store.reset();
    EXPECT_EQ(store.usedBytes, 0u);
    EXPECT_TRUE(store.entries.empty());
    // The buffer keeps its size over a reset, so later snapshots can reuse it; usedBytes and the
    // entries decide what is valid.
    EXPECT_EQ(store.bytes.size(), capacity);
    EXPECT_FALSE(store.find(9, 0x100000).has_value());
}

TEST(FramebufferManager, ATileOfTheSameFrameAndDrawingKeepsItsCopy) {
    FramebufferManager manager;
    Framebuffer& framebuffer = manager.get(0x100000, 2, 320, 240);
    const Vexo::FramebufferTile tile{0x100000, 2, 0, {}, 0, 0, 32, 16, 32, 0};
    Vexo::FramebufferTile other = tile;
    other.right = 64;
    std::vector<Vexo::FramebufferOperation> operations;

    const uint64_t id = manager.tileCopyIdForTile(framebuffer, tile, operations);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(manager.tileCopyIdForTile(framebuffer, tile, operations), id);
    EXPECT_EQ(manager.tileCopyIdForTile(framebuffer, other, operations), 2u);
    // Three requests gave two operations, because the repeated tile was answered with its existing
    // id.
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0].type, Vexo::FramebufferOperationType::CreateTileCopy);
    EXPECT_EQ(operations[0].id, 1u);
    EXPECT_EQ(operations[0].framebufferAddress, 0x100000u);
    EXPECT_EQ(operations[0].tile, tile);

    // Drawn again: the copy is stale and a new one is made.
    framebuffer.modifiedTimestamp = manager.nextTimestamp();
    // Ids 1 and 2 are still taken by this frame, so the new copy gets 3 even though copy 1 is
    // stale.
    EXPECT_EQ(manager.tileCopyIdForTile(framebuffer, tile, operations), 3u);
    // In the next frame the ids are free again once their textures exist.
    manager.endFrame();
    // No GPU creates textures here, so the test fills in the size itself. Only id 1 has a texture
    // then, and it is the one handed out again.
    manager.tileCopies[1].textureWidth = 32;
    manager.tileCopies[1].textureHeight = 32;
    EXPECT_EQ(manager.tileCopyIdForTile(framebuffer, tile, operations), 1u);
    // Reusing an id still queues an operation, the fourth, as the copy has to be made anew.
    EXPECT_EQ(operations.size(), 4u);
}

TEST(FramebufferManager, UploadsSeeRDRAMInConsoleByteOrder) {
    RDRAM rdram;
    for (uint32_t i = 0; i < 10; ++i) {
        rdram.write(0x1000 + i, static_cast<uint8_t>(0xA0 + i));
    }
    // Starts with the wrong size and other contents, so the checks show that the copy sets the
    // size to 10 and overwrites what was there.
    std::vector<uint8_t> host(4, 0xEE);
    EXPECT_EQ(Vexo::copyRAMToConsoleOrder(rdram.bytes.data(), 0x1000, 10, host), 10u);
    ASSERT_EQ(host.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(host[i], 0xA0 + i) << i;
    }
    // At the end of RDRAM only what lies inside is copied.
    EXPECT_EQ(Vexo::copyRAMToConsoleOrder(rdram.bytes.data(), RDRAMSize - 8, 1u << 20, host), 8u);
    EXPECT_EQ(Vexo::copyRAMToConsoleOrder(rdram.bytes.data(), RDRAMSize, 16, host), 0u);
}

TEST(FramebufferManager, UploadsOfRowsThatStartOrEndInsideAWordSeeTheirOwnBytes) {
    struct Case {
        const char* name;
        uint32_t address;
        uint32_t length;
    };
    // Rows of an odd number of 16-bit pixels start and end inside words.
    const Case cases[] = {
        {"one byte", 0x2003, 1},          {"from the middle of a word", 0x2002, 6},
        {"across words from an odd byte", 0x2001, 9}, {"ending inside a word", 0x2000, 7},
        {"one byte before the end of RDRAM", RDRAMSize - 1, 8},
    };
    RDRAM rdram;
    // Fills 0x1FF0 to 0x200F, which includes the words around the cases near 0x2000. Neighbouring
    // bytes all differ, so a copy that is off by one byte shows.
    for (uint32_t i = 0; i < 32; ++i) {
        rdram.write(0x1FF0 + i, static_cast<uint8_t>(0x40 + i));
    }
    rdram.write(RDRAMSize - 1, 0x99);
    for (const Case& c : cases) {
        std::vector<uint8_t> host;
        const uint32_t copied = Vexo::copyRAMToConsoleOrder(rdram.bytes.data(), c.address, c.length, host);
        EXPECT_EQ(copied, Vexo::rdramBytesFrom(c.address, c.length)) << c.name;
        for (uint32_t i = 0; i < copied; ++i) {
            EXPECT_EQ(host[i], rdram.read(c.address + i)) << c.name << " byte " << i;
        }
    }

    // A snapshot of such rows uploads the same bytes.
    Vexo::RAMSnapshotStore store;
    // Takes the start of RDRAM, not a pointer to the address. The swap works on whole words, so
    // the saved data begins at the word 0x2000, while the entry is still found under 0x2002.
    store.storeFromWord(0, 0x2002, rdram.bytes.data(), 6);
    const auto entry = store.find(0, 0x2002);
    ASSERT_TRUE(entry.has_value());
    std::vector<uint8_t> host;
    // The 2 is the offset of 0x2002 within its word: the first two bytes of the saved data are
    // skipped and the next 6 are copied.
    Vexo::copyToConsoleOrder(store.data(*entry), 2, 6, entry->length, host);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(host[i], rdram.read(0x2002 + i)) << "snapshot byte " << i;
    }
}

TEST(FramebufferManager, AReadbackKeepsTheBytesItDoesNotCover) {
    struct Case {
        const char* name;
        uint32_t address;
        uint32_t length;
    };
    const Case cases[] = {
        {"whole words", 0x2000, 8},
        {"one byte", 0x2000, 1},
        {"three bytes", 0x2000, 3},
        {"words and a part", 0x2000, 6},
        // Rows of an odd number of 16-bit pixels start inside a word.
        {"from the middle of a word", 0x2002, 6},
        {"across words from an odd byte", 0x2001, 9},
        {"clamped at the end of RDRAM", RDRAMSize - 4, 64},
        {"wholly past RDRAM", RDRAMSize, 8},
    };
    for (const Case& c : cases) {
        RDRAM rdram;
        // The window runs from 4 bytes before the write to 12 after its start, which leaves at
        // least 3 bytes behind the longest unclamped case of 9. The second condition ends it at
        // the end of RDRAM.
        for (uint32_t i = 0; i < 16 && c.address - 4 + i < RDRAMSize; ++i) {
            rdram.write(c.address - 4 + i, static_cast<uint8_t>(0x10 + i));
        }
        std::vector<uint8_t> readback(c.length);
        for (uint32_t i = 0; i < c.length; ++i) {
            // The longest case, 64 bytes, runs from 0xC0 to 0xFF, so the values neither wrap nor
            // meet the background of 0x10 to 0x1F.
            readback[i] = static_cast<uint8_t>(0xC0 + i);
        }
        const uint32_t written = Vexo::writeConsoleOrderToRAM(rdram.bytes.data(), c.address, readback.data(), c.length);
        EXPECT_EQ(written, Vexo::rdramBytesFrom(c.address, c.length)) << c.name;
        for (uint32_t i = 0; i < 16 && c.address - 4 + i < RDRAMSize; ++i) {
            const uint32_t address = c.address - 4 + i;
            // Uses the count actually written, not the length asked for. For the case wholly past
            // RDRAM it is 0, so the 4 bytes before the end must all keep their background.
            const bool covered = address >= c.address && address - c.address < written;
            const uint8_t expected = covered ? static_cast<uint8_t>(0xC0 + (address - c.address))
                                             : static_cast<uint8_t>(0x10 + i);
            // With 6 bytes at 0x2002, the bytes at 0x1FFE to 0x2001 keep 0x10 to 0x13, those at
            // 0x2002 to 0x2007 become 0xC0 to 0xC5, and 0x2008 still holds 0x1A.
            EXPECT_EQ(rdram.read(address), expected) << c.name << " at +" << i;
        }
    }
}

} // namespace
} // namespace framebuffer_manager_test
