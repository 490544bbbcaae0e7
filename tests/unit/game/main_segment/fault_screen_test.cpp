// The fault screen: glyph pixels in both framebuffers, hexadecimal numbers and the
// text from the glyph tables of the initialised data, code locations named by the
// module directory (a double at its guest address), and the stack walk.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/fault_screen.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/overlays.h"

namespace fault_screen_test {
namespace {

namespace ms = game::main_segment;
namespace fs = game::main_segment::fault_screen;
namespace sections = game::sections;

constexpr uint16_t guard = 0xEEEE;
constexpr uint32_t framebuffer_bytes = 320 * 240 * 2;

// ---- The module directory's routines, as doubles at their guest addresses ---------

struct ModuleDouble {
    uint32_t tag = 0; // 0: no module holds any address
    int32_t id = -1;
    uint32_t handle = 0;
    std::vector<uint32_t> find_calls;
    std::vector<uint32_t> get_calls;
};
ModuleDouble modules;

TRELIC_FUNC void find_by_address_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    modules.find_calls.push_back(args.word(0));
    if (args.word(1) != 0) {
        trelic::mem_w(rdram, args.word(1)) = modules.id;
    }
    game::kit::return_unsigned(ctx, modules.tag);
}

TRELIC_FUNC void module_get_double(uint8_t* rdram, trelic_context* ctx) {
    modules.get_calls.push_back(game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(ctx, modules.handle);
}

const trelic::overlays::SectionFunction main_segment_doubles[] = {
    {module_get_double, ms::qzModuleGet_address - ms::qzMain_address, 4},
    {find_by_address_double, ms::qzModuleFindByAddress_address - ms::qzMain_address, 4},
};
// The runtime keeps (and sorts) the registered array, so it outlives every test.
std::array<trelic::overlays::CodeSection, 1> main_segment_section{
    {{sections::main_segment_rom, sections::main_segment_address, 0x22780, main_segment_doubles, 2, nullptr, 0, 1}}};

// ---- What the screen should show ------------------------------------------------

/// Both framebuffers as they should be: every pixel the guard colour except those drawn.
class Screen {
public:
    Screen() : pixels_(320 * 240, guard) {}

    /// One glyph cell by the rule: ring of background blocks, bits 15..1 over the inner
    /// 3 x 5 blocks row by row.
    void glyph(int x, int y, uint16_t mask, uint16_t fg = fs::foreground, uint16_t bg = fs::background) {
        for (int py = 0; py < 14; ++py) {
            for (int px = 0; px < 10; ++px) {
                const int bx = px / 2, by = py / 2;
                uint16_t colour = bg;
                if (bx >= 1 && bx <= 3 && by >= 1 && by <= 5) {
                    const int bit = 15 - ((by - 1) * 3 + (bx - 1));
                    colour = ((mask >> bit) & 1) != 0 ? fg : bg;
                }
                set(x + px, y + py, colour);
            }
        }
    }

    void hex32(uint32_t value, int x, int y, const std::array<uint16_t, 16>& digit_masks) {
        for (int i = 0; i < 8; ++i) {
            glyph(x + 10 * i, y, digit_masks[(value >> (28 - 4 * i)) & 0xF]);
        }
    }

    void set(int x, int y, uint16_t colour) { pixels_.at(static_cast<size_t>(y * 320 + x)) = colour; }
    uint16_t at(int x, int y) const { return pixels_[static_cast<size_t>(y * 320 + x)]; }

private:
    std::vector<uint16_t> pixels_;
};

class FaultScreen : public ::testing::Test {
protected:
    void SetUp() override {
        trelic::overlays::register_overlays({main_segment_section.data(), main_segment_section.size(), 2},
                                            {nullptr, 0});
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(sections::main_segment_rom, sections::main_segment_address, 0x22780);
        modules = ModuleDouble{};

        for (uint32_t fb : fs::framebuffers) {
            for (uint32_t offset = 0; offset < framebuffer_bytes; offset += 2) {
                ram.write_u16(fb + offset, guard);
            }
        }
        // Distinct, deliberately odd shapes (bit 0 set in some: it must not matter).
        for (uint32_t d = 0; d < 16; ++d) {
            digits[d] = static_cast<uint16_t>(0x8001u ^ (d * 0x2493u) ^ (d << 12));
            ram.write_u16(fs::digit_glyphs + 2 * d, digits[d]);
        }
        for (uint32_t a = 0; a < 16; ++a) {
            for (uint32_t b = a + 1; b < 16; ++b) {
                ASSERT_NE(digits[a] & 0xFFFE, digits[b] & 0xFFFE) << "digits " << a << " and " << b;
            }
        }
    }

    /// Both framebuffers against the expected screen; reports the first few differences.
    void expect_screen(const Screen& expected) {
        for (uint32_t fb : fs::framebuffers) {
            int reported = 0;
            for (int y = 0; y < 240; ++y) {
                for (int x = 0; x < 320; ++x) {
                    const uint16_t actual = ram.read_u16(fb + static_cast<uint32_t>((y * 320 + x) * 2));
                    if (actual != expected.at(x, y) && reported++ < 5) {
                        ADD_FAILURE() << "framebuffer 0x" << std::hex << fb << " pixel (" << std::dec << x << ", "
                                      << y << "): 0x" << std::hex << actual << ", expected 0x" << expected.at(x, y);
                    }
                }
            }
        }
    }

    uint8_t* rdram() { return ram.rdram(); }

    test::EmulatedRam ram;
    std::array<uint16_t, 16> digits{};
};

// ---- Glyphs -----------------------------------------------------------------------

TEST_F(FaultScreen, AGlyphFillsItsCellBlockByBlockInBothFramebuffers) {
    // Inner rows X.X / .X. / XXX / ... / .XX; bit 0 set and ignored.
    test::call(rdram(), qzFaultDrawGlyph, {7, 3, 0xAB87u, 0x1234u, 0x0F0Fu});
    const char* blocks[7] = {".....", ".X.X.", "..X..", ".XXX.", ".....", "..XX.", "....."};
    Screen expected;
    for (int py = 0; py < 14; ++py) {
        for (int px = 0; px < 10; ++px) {
            expected.set(7 + px, 3 + py, blocks[py / 2][px / 2] == 'X' ? 0x1234 : 0x0F0F);
        }
    }
    expect_screen(expected);
}

TEST_F(FaultScreen, AZeroMaskDrawsABlockOfBackground) {
    test::call(rdram(), qzFaultDrawGlyph, {100, 200, 0, 0xFFFFu, 0x4321u});
    Screen expected;
    for (int py = 0; py < 14; ++py) {
        for (int px = 0; px < 10; ++px) {
            expected.set(100 + px, 200 + py, 0x4321);
        }
    }
    expect_screen(expected);
}

TEST_F(FaultScreen, PixelsThatWouldFallOutsideAFramebufferAreDropped) {
    // Rows 236..249: only 236..239 are inside; past the bottom the second framebuffer
    // and the memory after it must stay as they were.
    ram.write_u32(0x80225800u, 0xCAFEF00Du);
    test::call(rdram(), qzFaultDrawGlyph, {300, 236, 0xFFFEu, 0x1111u, 0x2222u});
    // Rows -4..9: the memory before the first framebuffer stays as it was.
    ram.write_u32(0x801DA800u - 4, 0x5EED5EEDu);
    test::call(rdram(), qzFaultDrawGlyph, {0, static_cast<uint32_t>(-4), 0xFFFEu, 0x1111u, 0x2222u});

    Screen expected;
    Screen full;
    full.glyph(0, 0, 0xFFFE, 0x1111, 0x2222); // a cell to take the rows from
    for (int py = 0; py < 14; ++py) {
        for (int px = 0; px < 10; ++px) {
            if (236 + py < 240) {
                expected.set(300 + px, 236 + py, full.at(px, py));
            }
            if (py >= 4) {
                expected.set(px, py - 4, full.at(px, py));
            }
        }
    }
    expect_screen(expected);
    EXPECT_EQ(ram.read_u32(0x80225800u), 0xCAFEF00Du);
    EXPECT_EQ(ram.read_u32(0x801DA800u - 4), 0x5EED5EEDu);
}

TEST_F(FaultScreen, AHexDigitTakesItsGlyphFromTheTableWithTheGivenColours) {
    test::call(rdram(), qzFaultDrawHexDigit, {31, 17, 0xA, 0x7C00u, 0x03E0u});
    Screen expected;
    expected.glyph(31, 17, digits[0xA], 0x7C00, 0x03E0);
    expect_screen(expected);
}

TEST_F(FaultScreen, Hex32DrawsEightDigitsTenPixelsApartMostSignificantFirst) {
    test::call(rdram(), qzFaultDrawHex32, {0x0000BEEFu, 0, 0});
    Screen expected;
    const int order[8] = {0, 0, 0, 0, 0xB, 0xE, 0xE, 0xF};
    for (int i = 0; i < 8; ++i) {
        expected.glyph(10 * i, 0, digits[static_cast<size_t>(order[i])]);
    }
    expect_screen(expected);
}

TEST_F(FaultScreen, Hex32TakesItsXAsASixteenBitValue) {
    test::call(rdram(), qzFaultDrawHex32, {0x1234ABCDu, 0x10000u + 30, 60});
    Screen expected;
    expected.hex32(0x1234ABCDu, 30, 60, digits);
    expect_screen(expected);
}

TEST_F(FaultScreen, TextDrawsItsThirteenMasksWithAZeroStartingTheNextRow) {
    const std::array<uint16_t, 13> text = {0x1230, 0x4560, 0, 0x7890, 0, 0, 0xABC0, 0xDEF0,
                                           0x1110, 0x2220, 0,      0x3330, 0x4440};
    for (uint32_t i = 0; i < text.size(); ++i) {
        ram.write_u16(fs::text_glyphs + 2 * i, text[i]);
    }
    ram.write_u16(fs::text_glyphs + 26, 0x5550); // past the thirteenth: not drawn

    test::call(rdram(), qzFaultDrawText, {40, 50});
    Screen expected;
    int x = 40, y = 50;
    for (uint16_t mask : text) {
        if (mask == 0) {
            x = 40;
            y += 16;
        } else {
            expected.glyph(x, y, mask);
            x += 10;
        }
    }
    expect_screen(expected);
}

// ---- Code locations -----------------------------------------------------------------

TEST_F(FaultScreen, AnAddressInAModuleShowsItsTagAndItsOffsetInTheModulesImage) {
    constexpr uint32_t export_sizes = 0x80150000u;
    ram.write_u32(ms::module_globals::export_sizes, export_sizes);
    ram.write_u32(export_sizes + 4 * 1, 0x1000);
    ram.write_u32(export_sizes + 4 * 2, 0x44); // an unusual export table size
    modules.tag = 0x474D4752u; // "GMGR"
    modules.id = 2;
    modules.handle = 0x80140000u;

    test::call(rdram(), qzFaultDrawAddress, {0x80141234u, 90});
    EXPECT_EQ(modules.find_calls, (std::vector<uint32_t>{0x80141234u}));
    EXPECT_EQ(modules.get_calls, (std::vector<uint32_t>{0x474D4752u}));
    Screen expected;
    expected.hex32(0x474D4752u, 20, 90, digits);
    expected.hex32(0x80141234u - (0x80140000u + 0x44), 120, 90, digits);
    expect_screen(expected);
}

TEST_F(FaultScreen, AnAddressOutsideEveryModuleShowsOnlyItsOffsetInTheMainSegment) {
    test::call(rdram(), qzFaultDrawAddress, {0x80012345u, 33});
    EXPECT_EQ(modules.find_calls, (std::vector<uint32_t>{0x80012345u}));
    EXPECT_TRUE(modules.get_calls.empty());
    Screen expected;
    expected.hex32(0x80012345u - ms::qzMain_address, 120, 33, digits);
    expect_screen(expected);
}

// ---- The stack walk -------------------------------------------------------------------

constexpr uint32_t nop = 0x00000000u;
constexpr uint32_t jr_ra = 0x03E00008u;
constexpr uint32_t eret = 0x42000018u;
uint32_t lw_ra(int16_t offset) { return 0x8FBF0000u | static_cast<uint16_t>(offset); }
uint32_t sw_ra(int16_t offset) { return 0xAFBF0000u | static_cast<uint16_t>(offset); }
uint32_t addiu_sp(int16_t amount) { return 0x27BD0000u | static_cast<uint16_t>(amount); }

class FaultStackWalk : public FaultScreen {
protected:
    void code(uint32_t address, std::initializer_list<uint32_t> words) {
        for (uint32_t word : words) {
            ram.write_u32(address, word);
            address += 4;
        }
    }
    void walk(uint32_t pc, uint32_t sp, int32_t y) {
        test::call(rdram(), qzFaultStackTrace, {pc, sp, static_cast<uint32_t>(y)});
    }
    int32_t depth() { return static_cast<int32_t>(ram.read_u32(fs::walk_depth)); }
};

TEST_F(FaultStackWalk, EachFrameFollowsTheEpilogueToItsCallerOneRowLower) {
    constexpr uint32_t sp = 0x80300000u;
    // Frame 1: sp is raised before and after ra is reloaded; the next function's
    // prologue (a negative adjustment) ends the scan.
    code(0x80100000u, {nop, addiu_sp(0x10), lw_ra(4), jr_ra, addiu_sp(0x10), addiu_sp(-0x18), lw_ra(0)});
    ram.write_u32(sp + 0x14, 0x80110010u);
    ram.write_u32(sp + 0x04, 0x80666660u); // what an unadjusted sp would find
    // Frame 2 (at the return address - 4) reloads ra from the caller's sp (sp + 0x20),
    // finds 0 and so ends the walk; the store of ra stops its scan.
    code(0x8011000Cu, {lw_ra(8), jr_ra, nop, sw_ra(0x10), lw_ra(0)});
    ram.write_u32(sp + 0x28, 0);
    ram.write_u32(sp + 0x08, 0x80777770u);

    walk(0x80100000u, sp, 20);
    EXPECT_EQ(modules.find_calls, (std::vector<uint32_t>{0x80100000u, 0x8011000Cu}));
    EXPECT_EQ(depth(), 0);
    Screen expected;
    expected.hex32(0x80100000u - ms::qzMain_address, 120, 20, digits);
    expected.hex32(0x8011000Cu - ms::qzMain_address, 120, 36, digits);
    expect_screen(expected);
}

TEST_F(FaultStackWalk, OnlyTheInnermostLeafFrameTakesTheSavedReturnAddress) {
    ram.write_u32(fs::innermost_return, 0x80120008u);
    // Innermost: a leaf that returns without touching ra.
    code(0x80100000u, {nop, jr_ra, nop, eret});
    // Its caller is a leaf too, but deeper frames never use the saved address: the
    // walk ends there (it would otherwise loop back here until the depth limit).
    code(0x80120004u, {jr_ra, nop, eret});

    walk(0x80100000u, 0x80300000u, 0);
    EXPECT_EQ(modules.find_calls, (std::vector<uint32_t>{0x80100000u, 0x80120004u}));
    EXPECT_EQ(depth(), 0);
}

TEST_F(FaultStackWalk, AWalkStopsAtThirteenFramesDeep) {
    // A frame whose caller is itself.
    constexpr uint32_t sp = 0x80300000u;
    code(0x80130000u, {lw_ra(0), jr_ra, nop, addiu_sp(-8)});
    ram.write_u32(sp, 0x80130004u);

    struct Case {
        int32_t starting_depth;
        size_t lines;
    };
    for (const Case c : {Case{0, 13}, Case{10, 3}, Case{13, 0}, Case{40, 0}}) {
        modules.find_calls.clear();
        ram.write_u32(fs::walk_depth, static_cast<uint32_t>(c.starting_depth));
        walk(0x80130000u, sp, 0);
        EXPECT_EQ(modules.find_calls.size(), c.lines) << "from depth " << c.starting_depth;
        EXPECT_EQ(depth(), c.starting_depth);
    }
}

TEST_F(FaultStackWalk, AddressesOutsideTheConsolesRamEndTheWalkWithoutReadingThere) {
    // A scan that meets no stop reaches the end of RAM and finds no caller.
    walk(0x807FFFF0u, 0x80300000u, 0);
    // A pc below RAM is printed but not scanned.
    walk(0x00400000u, 0x80300000u, 16);
    // A stack pointer outside RAM cannot give a return address.
    code(0x80100000u, {lw_ra(0x10), jr_ra, nop, eret});
    walk(0x80100000u, 0x00001000u, 32);
    EXPECT_EQ(modules.find_calls, (std::vector<uint32_t>{0x807FFFF0u, 0x00400000u, 0x80100000u}));
    EXPECT_EQ(depth(), 0);
}

} // namespace
} // namespace fault_screen_test
