// The bound on a HUD format's text: the longest output of the word conversions with their
// flags, widths and precisions, and no bound for what the panels' words cannot feed (a
// string, a float, a `*` width) or a format longer than the buffer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "emulated_ram.h"
#include "game/vehicle/player_hud_text.h"

namespace vehicle_test {
namespace player_hud_text_test {
namespace {

TEST(PlayerHudText, TheLongestOutputOfAFormatIsBoundedByItsConversionsOrUnknown) {
    struct Case {
        const char* format;
        std::optional<uint32_t> longest;
    };
    const Case cases[] = {
        {"", 0u},          {"abc", 3u},       {"%d", 13u},       {"P%d", 14u},     {"%2d:%2d.%2d", 41u},
        {"%%", 1u},        {"G%c", 2u},       {"%5c", 5u},       {"%40d", 40u},    {"%-08.20x", 22u},
        {"%ld%hu", 26u},   {"%s", std::nullopt}, {"%f", std::nullopt}, {"%*d", std::nullopt},
        {"%999999999999d", std::nullopt}, {"%", std::nullopt},
    };
    test::EmulatedRam ram;
    const uint32_t at = 0x80100000u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ram.write_string(at, c.format);
        EXPECT_EQ(game::vehicle::player::longest_output(ram.rdram(), at, 64), c.longest);
    }
    ram.write_string(at, std::string(70, 'x'));
    EXPECT_EQ(game::vehicle::player::longest_output(ram.rdram(), at, 64), std::nullopt) << "longer than the buffer";
    ram.write_string(at, "%" + std::string(70, '-') + "d");
    EXPECT_EQ(game::vehicle::player::longest_output(ram.rdram(), at, 64), std::nullopt) << "a conversion running past it";
}

} // namespace
} // namespace player_hud_text_test
} // namespace vehicle_test
