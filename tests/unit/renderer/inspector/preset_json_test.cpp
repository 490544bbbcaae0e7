/*
 * Checks the conversions underneath the presets: the enabled flag of the common base, vectors and
 * numbers in JSON, and colours and depth packed into 16 or 32 bits. The JSON tests run an action
 * through errorOf, which turns a library exception into its message, so that good and bad input
 * can be checked as text. The packing tests compare exact values, because both the rounding and
 * the bit positions are part of the format.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "renderer/common/packed_colors.h"
#include "renderer/common/preset_json.h"
#include "renderer/common/presets.h"

namespace preset_json_test {
namespace {

using nlohmann::json;
using Vexo::float3;
using Vexo::float4;

// The message of the exception `action` raises, empty when it raises none.
template <class F>
std::string errorOf(F action) {
    // Only exceptions of the JSON library are caught; another type passes through and fails the
    // test.
    try {
        action();
    } catch (const json::exception& error) {
        // The library puts its own error identifier before the text, so callers search for a part
        // of the message and don't compare the whole.
        return error.what();
    }
    return {};
}

TEST(PresetBase, ReadsEnabledAsFalseWhenMissingAndRefusesANonBoolean) {
    Vexo::PresetMaterial constructed;
    EXPECT_TRUE(constructed.enabled);

    Vexo::PresetBase& base = constructed;
    // The qualified name selects the base's own reading; PresetMaterial's version would refuse an
    // object without a description.
    EXPECT_TRUE(base.PresetBase::readJson(json::object()));
    EXPECT_FALSE(constructed.enabled);

    EXPECT_NE(errorOf([&] { base.PresetBase::readJson(json{{"enabled", 1}}); }).find("type must be boolean, but is number"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { base.PresetBase::readJson(json::array()); }).find("cannot use value() with array"),
              std::string::npos);
}

// A default json is null and turns into an object when the first key is written, so callers
// needn't prepare the target.
TEST(PresetBase, WritesEnabledIntoANullTargetAndReadsItBack) {
    Vexo::PresetMaterial written;
    written.enabled = false;
    json target;
    EXPECT_TRUE(written.PresetBase::writeJson(target));
    EXPECT_EQ(target.dump(), R"({"enabled":false})");

    Vexo::PresetMaterial read;
    read.PresetBase::readJson(target);
    EXPECT_FALSE(read.enabled);
}

TEST(PresetVectors, WriteEachFloatWidenedToDouble) {
    EXPECT_EQ(json(float3{0.5f, 0.0f, -1.0f}).dump(), "[0.5,0.0,-1.0]");
    EXPECT_EQ(json(float4{0.1f, 1.0f, 2.0f, 3.0f}).dump(), "[0.10000000149011612,1.0,2.0,3.0]");
    const float4 back = json(float4{0.1f, -7.25f, 1e-3f, 3e9f}).get<float4>();
    EXPECT_EQ(back, (float4{0.1f, -7.25f, 1e-3f, 3e9f}));
}

TEST(PresetVectors, ReadTheLeadingElementsAndRaiseTheLibrarysErrors) {
    // The fourth element is ignored; too many elements are accepted, too few raise an error.
    EXPECT_EQ(json::parse("[1, 2, 3, 4]").get<float3>(), (float3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(json::parse("[1, 2.5, -3]").get<float3>(), (float3{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(json::parse(R"({"v": [4, 5, 6]})").value("v", float3{}), (float3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(json::object().value("v", float3{1.0f, 1.0f, 1.0f}), (float3{1.0f, 1.0f, 1.0f}));

    struct Case {
        const char* text;
        const char* message;
    };
    // A short array fails at the first missing index, a string is not converted to a number, and a
    // plain number can't be indexed. The last case has no message and must succeed.
    for (const Case& c : {Case{"[1, 2]", "array index 2 is out of range"},
                          Case{R"([1, "2", 3])", "type must be number, but is string"},
                          Case{"7", "cannot use at() with number"},
                          Case{"[1, 2, 3]", nullptr}}) {
        SCOPED_TRACE(c.text);
        const std::string error = errorOf([&] { json::parse(c.text).get<float3>(); });
        if (c.message == nullptr) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
    EXPECT_NE(errorOf([] { json::parse("[1, 2, 3]").get<float4>(); }).find("array index 3 is out of range"),
              std::string::npos);
}

TEST(PresetVectors, NumbersBeyondTheFloatRangeAreClampedNotNarrowedBlindly) {
    EXPECT_EQ(json::parse("[1e300, -1e300, 3]").get<float3>(), (float3{FLT_MAX, -FLT_MAX, 3.0f}));
    EXPECT_EQ(Vexo::presetWord(json::parse("1e20")), 0xFFFFFFFFu);
    EXPECT_EQ(Vexo::presetWord(json::parse("-2.5")), 0u);
    // An integer is cut to its low 32 bits, so 2^32 + 1 gives 1, while the floating-point values
    // above are clamped to the range of the word.
    EXPECT_EQ(Vexo::presetWord(json::parse("4294967297")), 1u);
    EXPECT_EQ(Vexo::memberFloat(json::object(), "x", 1.5f), 1.5f);
}

// Five bits each for red, green and blue are followed by one alpha bit. Widening repeats the top
// bits at the bottom, so 31 becomes 255 and full intensity is exactly 1. The 32-bit form has red
// in the highest byte and alpha in the lowest.
TEST(PackedColors, UnpackTheRdpsColourLayouts) {
    EXPECT_EQ(Vexo::rgba16ToFloat4(0xFFFF), (float4{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Vexo::rgba16ToFloat4(0x0001), (float4{0.0f, 0.0f, 0.0f, 1.0f}));
    const float eight = 8.0f / 255.0f; // 5-bit 1 widens to 0b00001000
    EXPECT_EQ(Vexo::rgba16ToFloat4(0x0842), (float4{eight, eight, eight, 0.0f}));
    EXPECT_EQ(Vexo::rgba16ToFloat4(0xF800), (float4{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Vexo::rgba32ToFloat4(0xFF000080), (float4{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(Vexo::rgba32ToFloat4(0x00FF4000), (float4{0.0f, 1.0f, 64.0f / 255.0f, 0.0f}));
}

TEST(PackedColors, PackWithClampingAndHalvesRoundingDown) {
    struct Case {
        float4 color;
        uint32_t rgba32;
        uint16_t rgba16;
    };
    for (const Case& c : {
             Case{{0.5f, 0.5f, 0.5f, 0.5f}, 0x7F7F7F7Fu, 0x7BDF},
             Case{{2.0f, -1.0f, 1.0f, 1.0f}, 0xFF00FFFFu, 0xF83F},
             Case{{1.0f, 1.0f, 1.0f, 0.0f}, 0xFFFFFF00u, 0xFFFE},
             Case{{0.0f, 0.0f, 0.0f, 0.001f}, 0x00000000u, 0x0000},
             Case{{0.0f, 0.0f, 0.0f, 0.003f}, 0x00000001u, 0x0001},
             Case{{0.50001f, 0.5f, 0.0f, 0.0f}, 0x807F0000u, 0x83C0},
         }) {
        SCOPED_TRACE(testing::Message() << c.color.x << ' ' << c.color.y << ' ' << c.color.z << ' ' << c.color.w);
        EXPECT_EQ(Vexo::float4ToRGBA32(c.color), c.rgba32);
        EXPECT_EQ(Vexo::float4ToRGBA16(c.color), c.rgba16);
    }
}

// The value holds three exponent bits, eleven mantissa bits and two dz bits, and expands to 18
// bits, with 262143 as 1. 0x2000 is exponent 1 with mantissa 0, which starts at 131072, about half
// the range.
TEST(PackedColors, UnpackCompressedDepth) {
    EXPECT_EQ(Vexo::depth16ToFloat(0x0000), 0.0f);
    EXPECT_EQ(Vexo::depth16ToFloat(0xFFFC), 1.0f);
    EXPECT_EQ(Vexo::depth16ToFloat(0xFFFF), 1.0f); // the dz bits are ignored
    EXPECT_EQ(Vexo::depth16ToFloat(0x2000), float(131072.0 / 262143.0));
    // Exponent 6 keeps the mantissa unshifted above its offset 0x3F000.
    EXPECT_EQ(Vexo::depth16ToFloat(0xC000 | (0x10 << 2)), float((0x3F000 + 0x10) / 262143.0));
}

} // namespace
} // namespace preset_json_test
