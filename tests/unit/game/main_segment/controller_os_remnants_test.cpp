// The console-library remnants of the main segment: the physical task copy, the PI
// timing read, the PI access queue, the empty routines and the audio filter header.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/main_segment/audio_library/sample_loader.h"
#include "emulated_ram.h"
#include "game/main_segment/library_remnants.h"
#include "pallix/message_delivery.h"
#include "pallix/message_queue.h"

namespace controller_os_remnants_test {
namespace {

namespace ms = game::main_segment;
namespace al = game::audio_library;

// Each routine is run against guest memory first filled with a marker or known words, so the tests
// can tell a field that was written from one that was left alone. The checks cover both sides: the
// fields a routine must set, and the neighbouring bytes, stack or registers it must not touch.
// Every test has its own emulated memory, so no order between them matters.
TEST(OsRemnants, TaskCopyConvertsTheNonZeroAddressWordsOfAStaticCopy) {
    test::EmulatedRam ram;
    constexpr uint32_t task = 0x80120004u; // any word alignment will do
    std::vector<uint32_t> words(16);
    for (uint32_t i = 0; i < 16; ++i) {
        words[i] = 0x11110000u + i;
    }
    words[0x10 / 4] = 0x80123450u;
    words[0x18 / 4] = 0; // a missing pointer stays 0
    words[0x20 / 4] = 0xA0001000u;
    words[0x28 / 4] = 0x801DA800u;
    words[0x2C / 4] = 0x00000040u; // already physical
    words[0x30 / 4] = 0x80000000u;
    words[0x38 / 4] = 0x9FFFFFFCu;
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_u32(task + 4 * i, words[i]);
    }
    // The copy is 16 words, 64 bytes; this marker right behind it shows whether a seventeenth word
    // gets written.
    ram.write_u32(ms::task_copy::copy + 64, 0xCAFEF00Du);

    const trelic_context ctx = test::call(ram.rdram(), osSpTaskCopyPhysical, {task});
    EXPECT_EQ(test::v0(ctx), ms::task_copy::copy);
    // Conversion keeps the low 29 bits, so 0x80123450 becomes 0x00123450 and 0xA0001000 becomes
    // 0x00001000. The words not changed below, among them the zero at 0x18 and the physical 0x40
    // at 0x2C, must arrive as they were.
    std::vector<uint32_t> expected = words;
    expected[0x10 / 4] = 0x00123450u;
    expected[0x20 / 4] = 0x00001000u;
    expected[0x28 / 4] = 0x001DA800u;
    expected[0x30 / 4] = 0x00000000u;
    expected[0x38 / 4] = 0x1FFFFFFCu;
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(ram.read_u32(ms::task_copy::copy + 4 * i), expected[i]) << "word +0x" << std::hex << 4 * i;
        EXPECT_EQ(ram.read_u32(task + 4 * i), words[i]) << "the original task is left alone";
    }
    EXPECT_EQ(ram.read_u32(ms::task_copy::copy + 64), 0xCAFEF00Du);
}

TEST(OsRemnants, PiTimingsFillOnlyTheTimingAndDomainBytesOfBothHandles) {
    test::EmulatedRam ram;
    for (uint32_t handle : {ms::pi_timings::domain1_handle, ms::pi_timings::domain2_handle}) {
        // Zero is an expected result, so the handles start as 0x5A; otherwise an untouched timing
        // byte would look correctly filled.
        ram.fill(handle, 0x74, 0x5A);
    }
    test::call(ram.rdram(), osPiReadTimings, {});
    // There is no PI register block on the host: every register reads as 0.
    const struct {
        uint32_t handle;
        uint8_t domain;
    } handles[] = {{ms::pi_timings::domain1_handle, 0}, {ms::pi_timings::domain2_handle, 1}};
    for (const auto& h : handles) {
        std::vector<uint8_t> expected(0x74, 0x5A);
        // Bytes 5 to 8 are the timings and byte 9 the domain. Byte 4 and everything from byte 10
        // on must still be 0x5A.
        expected[5] = expected[6] = expected[7] = expected[8] = 0;
        expected[9] = h.domain;
        EXPECT_EQ(ram.read_bytes(h.handle, 0x74), expected) << std::hex << h.handle;
    }
}

TEST(OsRemnants, PiAccessQueueHoldsOneTokenOnceCreated) {
    test::EmulatedRam ram;
    // The marker makes sure that the count, capacity and buffer address checked below were really
    // set up by the call.
    ram.fill(ms::pi_access::queue, 24, 0x77);
    test::call(ram.rdram(), osPiAccessQueueInit, {});
    pallix::dequeue_external_messages(ram.rdram()); // outside a guest thread the send is posted
    EXPECT_EQ(ram.read_u32(ms::pi_access::created), 1u);
    EXPECT_EQ(pallix::mesg_queue_count(ram.rdram(), ms::pi_access::queue), 1);
    EXPECT_EQ(ram.read_u32(ms::pi_access::queue + 16), 1u); // msgCount
    EXPECT_EQ(ram.read_u32(ms::pi_access::queue + 20), ms::pi_access::messages);
    // The token is 0, so the receiving cell starts as all ones to prove that the message was
    // delivered.
    ram.write_u32(0x80130000u, 0xFFFFFFFFu);
    EXPECT_EQ(pallix::receive_message(ram.rdram(), ms::pi_access::queue, 0x80130000u, pallix::OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(ram.read_u32(0x80130000u), 0u);
}

TEST(OsRemnants, TheArgumentStubKeepsItsArgumentsInTheirHomeSlotsAndTheOthersDoNothing) {
    test::EmulatedRam ram;
    constexpr uint32_t sp = 0x80200000u;
    // The marked range runs from 32 bytes below sp to 32 above. Only the four argument words at sp
    // to sp + 15 may change: nothing below, as the stub opens no frame, and nothing above.
    ram.fill(sp - 32, 64, 0x33);
    trelic_context ctx = test::call(ram.rdram(), qzStubArgs, {0x80001111u, 2, 0xFFFFFFFDu, 4}, sp);
    EXPECT_EQ(ram.read_u32(sp), 0x80001111u);
    EXPECT_EQ(ram.read_u32(sp + 4), 2u);
    EXPECT_EQ(ram.read_u32(sp + 8), 0xFFFFFFFDu);
    EXPECT_EQ(ram.read_u32(sp + 12), 4u);
    EXPECT_EQ(ram.read_bytes(sp - 32, 32), std::vector<uint8_t>(32, 0x33));
    EXPECT_EQ(ram.read_bytes(sp + 16, 16), std::vector<uint8_t>(16, 0x33));
    EXPECT_EQ(ctx.r29, trelic::sign_extend_word(sp));

    for (trelic_func_t* stub : {qzStubVoid, osStubVoid}) {
        ram.fill(sp - 32, 64, 0x33);
        ctx = test::make_context(sp);
        // Recognisable values in the result and first argument registers expose a stub that clears
        // or sets either; the whole context is compared afterwards.
        ctx.r2 = 0x1234;
        ctx.r4 = 0x80005555u;
        const trelic_context before = ctx;
        stub(ram.rdram(), &ctx);
        EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0);
        EXPECT_EQ(ram.read_bytes(sp - 32, 64), std::vector<uint8_t>(64, 0x33));
    }
}

TEST(OsRemnants, AFilterHeaderTakesItsHandlersAndTypeWithEverythingElseCleared) {
    test::EmulatedRam ram;
    constexpr uint32_t filter = 0x80140000u;
    ram.fill(filter, 24, 0xCC);
    // The type 0xFFFFFFFE uses the full word, so a narrowed store would show.
    test::call(ram.rdram(), alFilterNew, {filter, al::alAdpcmPull_address, al::alLoadParam_address, 0xFFFFFFFEu});
    EXPECT_EQ(ram.read_u32(filter + 0x00), 0u);
    EXPECT_EQ(ram.read_u32(filter + 0x04), al::alAdpcmPull_address);
    EXPECT_EQ(ram.read_u32(filter + 0x08), al::alLoadParam_address);
    EXPECT_EQ(ram.read_u16(filter + 0x0C), 0u);
    EXPECT_EQ(ram.read_u16(filter + 0x0E), 0u);
    EXPECT_EQ(ram.read_u32(filter + 0x10), 0xFFFFFFFEu);
    // The header ends at 0x14, so the next word keeps its marker: clearing more would overwrite
    // whatever a larger filter record holds there.
    EXPECT_EQ(ram.read_u32(filter + 0x14), 0xCCCCCCCCu);
}

} // namespace
} // namespace controller_os_remnants_test
