// The display-list command editor from the synthetic image: its exports at its routines
// wherever it loads, commands found by opcode and by word up to the end of the list, the
// texture image pointed elsewhere, colour commands to floats and back, set-combine
// commands field by field in the RDP's layout with the zero selectors folded, and input
// names from the image's own (unusual) tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "file_access_world.h"
#include "game/front_end/display_list_editing.h"

namespace front_end_test {
namespace display_list_editing_test {
namespace {

namespace dled = game::front_end::display_list_editing;
namespace dled_slot = game::front_end::display_list_editing::slot;

class DisplayListEditing : public FileAccessWorld {
protected:
    DisplayListEditing() : FileAccessWorld(dled::module.tag()) {}

    /// A list of commands (two words each) in the heap.
    uint32_t list(const std::vector<std::pair<uint32_t, uint32_t>>& commands) {
        const uint32_t at = alloc(static_cast<uint32_t>(8 * commands.size()) + 8);
        for (size_t k = 0; k < commands.size(); ++k) {
            ram.write_u32(at + 8 * static_cast<uint32_t>(k), commands[k].first);
            ram.write_u32(at + 8 * static_cast<uint32_t>(k) + 4, commands[k].second);
        }
        return at;
    }
    uint32_t selectors(const std::vector<int32_t>& values) {
        const uint32_t at = alloc(64);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * k, static_cast<uint32_t>(k < values.size() ? values[k] : 0));
        }
        return at;
    }
    std::vector<int32_t> selectors_at(uint32_t at) {
        std::vector<int32_t> values;
        for (uint32_t k = 0; k < 16; ++k) {
            values.push_back(static_cast<int32_t>(ram.read_u32(at + 4 * k)));
        }
        return values;
    }
    std::pair<uint32_t, uint32_t> words_at(uint32_t at) { return {ram.read_u32(at), ram.read_u32(at + 4)}; }
};

TEST_F(DisplayListEditing, TheExportsStandAtTheirRoutinesWhereverItLoads) {
    ASSERT_EQ(dled_slot::count, 9u);
    const uint32_t game_offsets[] = {0x090, 0x098, 0x0C8, 0x100, 0x174, 0x1F8, 0x30C, 0x3D4, 0x4FC};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (uint32_t slot = 0; slot < dled_slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + dled::exports[slot]);
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + game_offsets[slot]);
        }
        const uint32_t l = list({{0xDF000000u, 0}});
        EXPECT_EQ(module_call(dled_slot::find_opcode, {l, 0xDF}).v0, l);
        const size_t calls = spy_calls().size();
        reload_elsewhere(dled::state::tables_end + 0x200);
        EXPECT_EQ(spy_calls().size(), calls) << "it holds nothing";
    }
}

TEST_F(DisplayListEditing, CommandsAreFoundUpToTheEndOfTheList) {
    const uint32_t l = list({{0xE7000000u, 0},
                             {0xFD10000Fu, 0x00100000u},
                             {0xFA000000u, 0x11223344u},
                             {0xFD10000Fu, 0x00200000u},
                             {0xDF000000u, 0},
                             {0xFC123456u, 0}});
    struct Case {
        uint32_t opcode;
        uint32_t found; // the command's index, or ~0 for none
    };
    const Case by_opcode[] = {{0xE7, 0}, {0xFD, 1}, {0xFA, 2}, {0xDF, 4}, {0xFC, ~0u}, {0xFB, ~0u}, {0x1E7, ~0u}};
    for (const Case& c : by_opcode) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(module_call(dled_slot::find_opcode, {l, c.opcode}).v0, c.found == ~0u ? 0u : l + 8 * c.found);
    }
    const Case by_word[] = {{0xFA000000u, 2}, {0xFD10000Fu, 1},   {0xFD000000u, ~0u},
                            {0xDF000000u, 4}, {0xFC123456u, ~0u}, {0x00100000u, ~0u}};
    for (const Case& c : by_word) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(module_call(dled_slot::find_word, {l, c.opcode}).v0, c.found == ~0u ? 0u : l + 8 * c.found);
    }
    const uint32_t only_end = list({{0xDF000000u, 0}});
    EXPECT_EQ(module_call(dled_slot::find_opcode, {only_end, 0xFD}).v0, 0u);
    EXPECT_EQ(module_call(dled_slot::find_opcode, {only_end, 0xDF}).v0, only_end);
}

TEST_F(DisplayListEditing, TheFirstTextureImageCommandTakesThePhysicalAddress) {
    const uint32_t l =
        list({{0xFA000000u, 0x80123450u}, {0xFD10000Fu, 0x00100000u}, {0xFD10000Fu, 0x00200000u}, {0xDF000000u, 0}});
    module_call(dled_slot::set_texture_image, {l, 0x80123450u});
    EXPECT_EQ(words_at(l), std::make_pair(0xFA000000u, 0x80123450u));
    EXPECT_EQ(words_at(l + 8), std::make_pair(0xFD10000Fu, 0x00123450u));
    EXPECT_EQ(words_at(l + 16), std::make_pair(0xFD10000Fu, 0x00200000u));
    // A texture image after the end is not the list's.
    const uint32_t ended = list({{0xDF000000u, 0x5}, {0xFD10000Fu, 0x00100000u}});
    module_call(dled_slot::set_texture_image, {ended, 0x80123450u});
    EXPECT_EQ(words_at(ended), std::make_pair(0xDF000000u, 0x5u));
    EXPECT_EQ(words_at(ended + 8), std::make_pair(0xFD10000Fu, 0x00100000u));
}

TEST_F(DisplayListEditing, ColourCommandsTurnIntoFourFloatsAndBack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> rgba;
        uint32_t opcode;
        uint32_t second;
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 1.0f, 0.0f}, 0xFA, 0x7F3FFF00u}, // 127, 63, 255, 0
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFB, 0xFFFFFFFFu},
        {{0.999f, 0.002f, 0.5f, 0.75f}, 0xFB, 0xFE007FBFu}, // truncated, not rounded
        {{2.0f, -0.5f, 1.5f, 1.001f}, 0xF7, 0xFE817EFFu},   // out of range: the low 8 bits stay
        {{nan, nan, 0.0f, 0.0f}, 0xFA, 0xFFFF0000u},        // NaN converts to 0x7FFFFFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        const uint32_t rgba = alloc(16);
        put_floats(rgba, {c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]});
        const uint32_t command = list({{0x12345678u, 0x9ABCDEF0u}});
        module_call(dled_slot::encode_color, {command, rgba, c.opcode});
        EXPECT_EQ(words_at(command), std::make_pair(c.opcode << 24, c.second));
    }
    const uint32_t command = list({{0xFA000000u, 0x7F3FFF00u}});
    const uint32_t rgba = alloc(16);
    module_call(dled_slot::decode_color, {command, rgba});
    EXPECT_EQ(floats_at(rgba, 4), (std::vector<float>{127.0f / 255.0f, 63.0f / 255.0f, 1.0f, 0.0f}));
    ram.write_u32(command + 4, 0x01FE8040u);
    module_call(dled_slot::decode_color, {command, rgba});
    EXPECT_EQ(floats_at(rgba, 4),
              (std::vector<float>{1.0f / 255.0f, 254.0f / 255.0f, 128.0f / 255.0f, 64.0f / 255.0f}));

    // No command: nothing is written either way.
    put_floats(rgba, {0.5f, 0.5f, 0.5f, 0.5f});
    module_call(dled_slot::decode_color, {0, rgba});
    EXPECT_EQ(floats_at(rgba, 4), (std::vector<float>(4, 0.5f)));
    module_call(dled_slot::encode_color, {0, rgba, 0xFA});
}

/// Each selector's place in the set-combine command: (word, shift, width).
struct Place {
    uint32_t word;
    uint32_t shift;
    uint32_t width;
};
constexpr Place places[16] = {
    {0, 20, 4}, {1, 28, 4}, {0, 15, 5}, {1, 15, 3}, // a0 b0 c0 d0
    {0, 12, 3}, {1, 12, 3}, {0, 9, 3},  {1, 9, 3},  // Aa0 Ab0 Ac0 Ad0
    {0, 5, 4},  {1, 24, 4}, {0, 0, 5},  {1, 6, 3},  // a1 b1 c1 d1
    {1, 21, 3}, {1, 3, 3},  {1, 18, 3}, {1, 0, 3},  // Aa1 Ab1 Ac1 Ad1
};

TEST_F(DisplayListEditing, SetCombineCommandsAreWrittenAndReadFieldByField) {
    const uint32_t command = list({{0x12345678u, 0x9ABCDEF0u}});
    module_call(dled_slot::encode_combine, {selectors({}), command});
    EXPECT_EQ(words_at(command), std::make_pair(0xFC000000u, 0u));

    for (uint32_t k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const Place& p = places[k];
        const uint32_t full = (1u << p.width) - 1;
        // One selector with every bit set, and more: the command keeps its width only.
        std::vector<int32_t> values(16, 0);
        values[k] = -1;
        module_call(dled_slot::encode_combine, {selectors(values), command});
        const uint32_t bits = full << p.shift;
        EXPECT_EQ(words_at(command),
                  p.word == 0 ? std::make_pair(0xFC000000u | bits, 0u) : std::make_pair(0xFC000000u, bits));

        const uint32_t out = selectors(std::vector<int32_t>(16, 77));
        module_call(dled_slot::decode_combine, {out, command});
        std::vector<int32_t> expected(16, 0);
        expected[k] = static_cast<int32_t>(full);
        if (k % 8 <= 1 && full > 8) {
            expected[k] = 8; // colour a and b above 8 all mean zero
        }
        if (k % 8 == 2 && full > 16) {
            expected[k] = 16; // and colour c above 16
        }
        EXPECT_EQ(selectors_at(out), expected);
    }

    // A command whose a0 field is 15 and c1 field 31 (and a1, b1 15), other fields around them.
    ram.write_u32(command, 0xFCF2A3FFu);
    ram.write_u32(command + 4, 0x5FFEF3F8u);
    const uint32_t out = selectors({});
    module_call(dled_slot::decode_combine, {out, command});
    EXPECT_EQ(selectors_at(out), (std::vector<int32_t>{8, 5, 5, 5, 2, 7, 1, 1, 8, 8, 16, 7, 7, 7, 7, 0}));
    // Written back, a decoded command is the command with its folded fields.
    const uint32_t again = list({{0, 0}});
    module_call(dled_slot::encode_combine, {out, again});
    EXPECT_EQ(words_at(again), std::make_pair(0xFC82A310u, 0x58FEF3F8u));
}

TEST_F(DisplayListEditing, WithoutACommandTheSelectorsAreOnlyFolded) {
    const uint32_t values = selectors({20, 9, 17, 7, 7, 7, 7, 7, 9, 8, 16, 9, -3, 0, 0, 0});
    module_call(dled_slot::decode_combine, {values, 0});
    EXPECT_EQ(selectors_at(values), (std::vector<int32_t>{8, 8, 16, 7, 7, 7, 7, 7, 8, 8, 16, 9, -3, 0, 0, 0}));
    const uint32_t command = list({{0x12345678u, 0x9ABCDEF0u}});
    module_call(dled_slot::encode_combine, {values, 0});
    EXPECT_EQ(words_at(command), std::make_pair(0x12345678u, 0x9ABCDEF0u));
}

TEST_F(DisplayListEditing, InputNamesComeFromTheImagesTables) {
    struct Case {
        uint32_t cycle;
        uint32_t alpha;
        uint32_t input;
        uint32_t selector;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 0, 1, "TEXEL0"},
        {1, 0, 0, 1, "TEXEL0"}, // the cycle changes nothing
        {0, 0, 0, 8, "KEY_CENTER"},
        {0, 0, 1, 6, "CENTER"},
        {0, 0, 2, 7, "TEXEL0_ALPHA"},
        {0, 0, 3, 8, "ZERO"},
        {0, 0, 2, 9, "PRIMITIVE_ALPHA"},
        {0, 0, 2, 15, "SCALE"},
        {1, 0, 2, 16, "ZERO"}, // above 8: any input, the same row
        {0, 1, 0, 0, "COMBINED_ALPHA"},
        {0, 1, 2, 0, "LOD_FRACTION"},
        {1, 1, 2, 6, "PRIM_LOD_FRAC"},
        {0, 1, 3, 7, "CENTER"},
        {0, 1, 1, 6, "ONE"},
        {0, 7, 0, 12, "LOD_FRACTION"}, // the alpha flag is any nonzero word, and above 8 wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t name = module_call(dled_slot::combiner_input_name, {c.cycle, c.alpha, c.input, c.selector}).v0;
        EXPECT_GT(name, image() + dled::state::tables_end - 1) << "a text of the image";
        EXPECT_EQ(ram.read_string(name), c.name);
    }
}

} // namespace
} // namespace display_list_editing_test
} // namespace front_end_test
