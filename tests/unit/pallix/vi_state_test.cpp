// The VI registers computed from the game's osVi* calls, and the flip of the
// pending record into the shown one. These tests drive the state directly, as the
// VI thread does on each tick, without starting any thread; each one sets the mode
// and features it needs first, since the VI state lives for the whole process.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "pallix/events.h"
#include "pallix/vi.h"

namespace vi_state_test {
namespace {

constexpr uint32_t mode_address = 0x80300000;
constexpr uint32_t framebuffer = 0x80200000;

// An OSViMode with a distinct value in every word, so a register read from the
// wrong word shows.
void write_mode(test::EmulatedRam& ram, uint32_t address, uint32_t ctrl) {
    test::RecordWriter mode(ram, address);
    mode.u8(0x00, 0x0E);          // type
    mode.u32(0x04, ctrl);         // comRegs.ctrl
    mode.u32(0x08, 0x280);        // width
    mode.u32(0x0C, 0x3E52239);    // burst
    mode.u32(0x10, 0x20C);        // vSync
    mode.u32(0x14, 0xC15);        // hSync
    mode.u32(0x18, 0xC150C15);    // leap
    mode.u32(0x1C, 0x6C02EC);     // hStart
    mode.u32(0x20, 0x400);        // xScale
    mode.u32(0x24, 0x77);         // vCurrent (not a register source)
    mode.u32(0x28, 0x500);        // fldRegs[0].origin
    mode.u32(0x2C, 0x800);        // fldRegs[0].yScale
    mode.u32(0x30, 0x2301FD);     // fldRegs[0].vStart
    mode.u32(0x34, 0xE0204);      // fldRegs[0].vBurst
    mode.u32(0x38, 0x2);          // fldRegs[0].vIntr
    mode.u32(0x3C, 0xA00);        // fldRegs[1] (never read)
    mode.u32(0x40, 0xB00);
    mode.u32(0x44, 0xC00);
    mode.u32(0x48, 0xD00);
    mode.u32(0x4C, 0xE00);
}

pallix::ViRegs tick() {
    std::lock_guard lock(pallix::events_mutex());
    pallix::update_vi_state();
    return pallix::vi_snapshot_locked();
}

uint32_t pending_control_after_tick() {
    return tick().status;
}

class ViStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_mode(ram, mode_address, 0x311E);
        pallix::vi_set_mode(ram.rdram(), mode_address);
        pallix::vi_black(false);
        pallix::vi_repeat_line(false);
        pallix::vi_swap_buffer(ram.rdram(), framebuffer);
    }
    // The VI state is the process's: no later test (nor its forked child) is to find the
    // screen blacked or a line repeated, in the shown record or the pending one.
    void TearDown() override {
        pallix::vi_black(false);
        pallix::vi_repeat_line(false);
        tick();
    }

    test::EmulatedRam ram;
};

TEST_F(ViStateTest, RegistersComeFromTheModeAndThePhysicalFramebuffer) {
    const pallix::ViRegs regs = tick();
    EXPECT_EQ(regs.status, 0x311Eu);
    EXPECT_EQ(regs.origin, 0x200000u + 0x500u);
    EXPECT_EQ(regs.width, 0x280u);
    EXPECT_EQ(regs.intr, 0x2u);
    EXPECT_EQ(regs.current, 0u);
    EXPECT_EQ(regs.burst, 0x3E52239u);
    EXPECT_EQ(regs.v_sync, 0x20Cu);
    EXPECT_EQ(regs.h_sync, 0xC15u);
    EXPECT_EQ(regs.leap, 0xC150C15u);
    EXPECT_EQ(regs.h_start, 0x6C02ECu);
    EXPECT_EQ(regs.v_start, 0x2301FDu);
    EXPECT_EQ(regs.v_burst, 0xE0204u);
    EXPECT_EQ(regs.x_scale, 0x400u);
    EXPECT_EQ(regs.y_scale, 0x800u);
}

TEST_F(ViStateTest, BlackAndRepeatLineChangeTheirRegistersOnly) {
    struct Case {
        const char* name;
        uint32_t framebuffer;
        bool black, repeat_line;
        uint32_t origin, y_scale, h_start;
    };
    const Case cases[] = {
        {"plain", 0x80200000, false, false, 0x200500, 0x800, 0x6C02EC},
        {"repeat line: origin is the physical framebuffer", 0x80200000, false, true, 0x200000, 0, 0x6C02EC},
        {"black: no horizontal start", 0x80200000, true, false, 0x200500, 0x800, 0},
        {"both", 0x80200000, true, true, 0x200000, 0, 0},
        {"KSEG1 framebuffer", 0xA0180000, false, true, 0x180000, 0, 0x6C02EC},
        {"physical framebuffer unchanged", 0x00100000, false, false, 0x100500, 0x800, 0x6C02EC},
    };
    for (const Case& c : cases) {
        pallix::vi_swap_buffer(ram.rdram(), c.framebuffer);
        pallix::vi_black(c.black);
        pallix::vi_repeat_line(c.repeat_line);
        const pallix::ViRegs regs = tick();
        EXPECT_EQ(regs.origin, c.origin) << c.name;
        EXPECT_EQ(regs.y_scale, c.y_scale) << c.name;
        EXPECT_EQ(regs.h_start, c.h_start) << c.name;
        EXPECT_EQ(regs.width, 0x280u) << c.name;
        EXPECT_EQ(regs.status, 0x311Eu) << c.name;
    }
}

TEST_F(ViStateTest, SpecialFeaturesChangeTheControlWord) {
    struct Case {
        const char* name;
        uint32_t mode_ctrl;
        std::vector<uint32_t> flags; // applied in this order
        uint32_t control;
    };
    const std::vector<Case> cases = {
        {"dither filter on", 0x311E, {0x40}, 0x1301E},
        {"dither filter off restores the mode's anti-alias bits", 0x311E, {0x40, 0x80}, 0x311E},
        {"dither filter off restores anti-alias bit 0x200", 0x321E, {0x40, 0x80}, 0x321E},
        {"gamma on", 0x3016, {0x01}, 0x301E},
        {"gamma off", 0x311E, {0x02}, 0x3116},
        {"gamma dither on", 0x3118, {0x04}, 0x311C},
        {"gamma dither off", 0x311E, {0x08}, 0x311A},
        {"divot on", 0x310E, {0x10}, 0x311E},
        {"divot off", 0x311E, {0x20}, 0x310E},
        // Within one call the clearing flag of a pair is applied after the setting one.
        {"gamma on and off in one call", 0x3116, {0x03}, 0x3116},
        {"several at once", 0x3100, {0x01 | 0x04 | 0x10 | 0x40}, 0x1301C},
    };
    for (const Case& c : cases) {
        write_mode(ram, mode_address, c.mode_ctrl);
        pallix::vi_set_mode(ram.rdram(), mode_address);
        for (uint32_t flags : c.flags) {
            pallix::vi_set_special_features(flags);
        }
        EXPECT_EQ(pending_control_after_tick(), c.control) << c.name;
    }
}

TEST_F(ViStateTest, ChangesAreShownFromTheNextTickAndLaterCallsChangeACopy) {
    tick();
    const uint32_t next = 0x80250000;
    pallix::vi_swap_buffer(ram.rdram(), next);
    EXPECT_EQ(pallix::get_next_framebuffer(), next);
    EXPECT_EQ(pallix::get_current_framebuffer(), framebuffer);

    pallix::set_vi_event(ram.rdram(), 0x80400000, 0x55, 3);
    tick();
    EXPECT_EQ(pallix::get_current_framebuffer(), next);
    // The new pending record starts as a copy of the shown one.
    EXPECT_EQ(pallix::get_next_framebuffer(), next);
    {
        std::lock_guard lock(pallix::events_mutex());
        const pallix::ViState shown = pallix::current_vi_state_locked();
        EXPECT_EQ(shown.mq, 0x80400000u);
        EXPECT_EQ(shown.msg, 0x55u);
        EXPECT_EQ(shown.retrace_count, 3);
    }

    pallix::vi_black(true);
    {
        std::lock_guard lock(pallix::events_mutex());
        EXPECT_EQ(pallix::current_vi_state_locked().features, 0u);
    }
    EXPECT_EQ(tick().h_start, 0u);
}

TEST_F(ViStateTest, IdleDisplayModesDifferOnlyInTheirOrigin) {
    for (const auto& [mode, origin] : {std::pair{pallix::IdleMode::B, 0x100000u + 0x280u},
                                       std::pair{pallix::IdleMode::A, 0x100000u + 0x25A80u}}) {
        pallix::ViRegs regs;
        {
            std::lock_guard lock(pallix::events_mutex());
            pallix::set_idle_display_locked(mode);
            pallix::update_vi_state();
            regs = pallix::vi_snapshot_locked();
        }
        EXPECT_EQ(regs.origin, origin);
        EXPECT_EQ(regs.status, 0x311Eu);
        EXPECT_EQ(regs.width, 0x140u);
        EXPECT_EQ(regs.burst, 0x3E52239u);
        EXPECT_EQ(regs.v_sync, 0x20Du);
        EXPECT_EQ(regs.h_sync, 0xC15u);
        EXPECT_EQ(regs.leap, 0xC150C15u);
        EXPECT_EQ(regs.h_start, 0x6C02ECu);
        EXPECT_EQ(regs.x_scale, 0x200u);
        EXPECT_EQ(regs.y_scale, 0x400u);
        EXPECT_EQ(regs.v_start, 0x2501FFu);
        EXPECT_EQ(regs.v_burst, 0xE0204u);
        EXPECT_EQ(regs.intr, 2u);
        EXPECT_EQ(pallix::get_current_framebuffer(), 0x100000u);
    }
}

// QEV_FPS is read once, so the print is checked in a process of its own.
TEST(ViFrameRate, SwapsArePrintedAboutOnceASecond) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto swap_for_a_second = [] {
        setenv("QEV_FPS", "1", 1);
        test::EmulatedRam ram;
        for (int i = 0; i < 50; i++) {
            pallix::vi_swap_buffer(ram.rdram(), framebuffer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1010));
        pallix::vi_swap_buffer(ram.rdram(), framebuffer); // 51 swaps in a bit over 1000 ms
        pallix::vi_swap_buffer(ram.rdram(), framebuffer); // counting starts again: no second line
        std::fflush(stderr);
        std::_Exit(0);
    };
    EXPECT_EXIT(swap_for_a_second(), ::testing::ExitedWithCode(0),
                "\\[VantorTrelic\\] FPS (3[4-9]|4[0-9]|50)\\.[0-9]\n$");
}

} // namespace
} // namespace vi_state_test
